#include "ovra/msrp/msrp_uri.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_uri_fields.h"

OVRA_LOG_SOURCE("msrp_uri_parser")

namespace Ovra {
namespace Msrp {

%%{
    machine msrp_uri_parser;
    include msrp_uri_grammar "msrp_uri_grammar.rl";

    main := msrp_uri;

    write data;
}%%

namespace Detail {

UriText recogniseUri(const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const pe = p + length;
    int cs;

    %% write init;
    %% write exec;

    if (cs == msrp_uri_parser_error) return UriText::Invalid;
    if (cs < msrp_uri_parser_first_final) return UriText::Incomplete;
    return UriText::Valid;
}

}  // namespace Detail

Core::Refcounting::SmartPtr<UriPtr> parseUri(const Bytes& text) {
    if (text.isEmpty()) return Core::Refcounting::SmartPtr<UriPtr>();

    switch (Detail::recogniseUri(text.Ptr(), text.Length())) {
    case Detail::UriText::Invalid:
        OVRA_ERROR << "Uri invalid: " << text;
        return Core::Refcounting::SmartPtr<UriPtr>();
    case Detail::UriText::Incomplete:
        OVRA_ERROR << "Uri incomplete: " << text;
        return Core::Refcounting::SmartPtr<UriPtr>();
    case Detail::UriText::Valid:
        break;
    }
    Core::Refcounting::SmartPtr<UriPtr> uri(new UriPtr);
    Detail::readUriFields(text.Ptr(), text.Length(), *uri.Raw());
    return uri;
}

}  // namespace Msrp
}  // namespace Ovra
