#include "ovra/sip/display_name.h"

#include "ovra/sip/uriparser.h"

namespace Ovra {
namespace Sip {
namespace DisplayName {

bool hasScheme(const UriPtr& uri, bool sip) {
    const Bytes& scheme = uri.Prefix();
    return sip ? (scheme == "sip" || scheme == "sips") : scheme == "tel";
}

UriList headerUris(const Container::List<Core::Refcounting::SmartPtr<UriHeaderPtr>>& headers) {
    UriList uris;
    for (const Core::Refcounting::SmartPtr<UriHeaderPtr>& header : headers)
        if (!header.isNull() && !header->getUri().isNull()) uris.Append(header->getUri());
    return uris;
}

UriList parsedUris(const Container::List<Bytes>& texts) {
    UriList uris;
    for (const Bytes& text : texts) {
        UriRef uri = parseUri(text);
        if (!uri.isNull()) uris.Append(uri);
    }
    return uris;
}

}  // namespace DisplayName
}  // namespace Sip
}  // namespace Ovra
