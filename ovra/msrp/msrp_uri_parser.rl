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

Core::Refcounting::SmartPtr<UriPtr> parseUri(const Bytes& text) {
    if (text.isEmpty()) return Core::Refcounting::SmartPtr<UriPtr>();

    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.Ptr());
    const unsigned char* const pe = p + text.Length();
    int cs;

    %% write init;
    %% write exec;

    if (cs == msrp_uri_parser_error) {
        OVRA_ERROR << "Uri invalid: " << text;
        return Core::Refcounting::SmartPtr<UriPtr>();
    }
    if (cs < msrp_uri_parser_first_final) {
        OVRA_ERROR << "Uri incomplete: " << text;
        return Core::Refcounting::SmartPtr<UriPtr>();
    }
    Core::Refcounting::SmartPtr<UriPtr> uri(new UriPtr);
    Detail::readUriFields(text.Ptr(), text.Length(), *uri.Raw());
    return uri;
}

}  // namespace Msrp
}  // namespace Ovra
