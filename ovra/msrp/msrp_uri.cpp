#include "ovra/msrp/msrp_uri.h"

#include "ovra/core/log.h"
#include "ovra/net/qt/address.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_uri")

namespace Ovra {
namespace Msrp {

UriPtr::UriPtr() : port(-1) {}

UriPtr::~UriPtr() = default;

void UriPtr::setDomain(const Net::Address& address) {
    if (address.Type() == 1) {
        Bytes bracketed;
        bracketed << '[' << address.IP() << ']';
        domain = bracketed;
    } else {
        domain = address.IP();
    }
}

Bytes UriPtr::Render() const {
    Bytes text;
    text << (scheme.isEmpty() ? Bytes::Use("msrp") : scheme) << "://";
    if (!username.isEmpty()) text << username << '@';
    text << domain;
    if (port != -1) text << ':' << port;
    if (!id.isEmpty()) text << '/' << id;
    text << ';' << (transport.isEmpty() ? Bytes::Use("tcp") : transport);
    return text;
}

namespace {

// Empty texts compare equal however they are held (null or empty).
bool sameIgnoringCase(const Bytes& a, const Bytes& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
    return a.caseInsensitiveAsciiCompare(b);
}

bool sameExactly(const Bytes& a, const Bytes& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
    return a == b;
}

}  // namespace

bool UriPtr::operator==(const UriPtr& other) const {
    if (!sameIgnoringCase(scheme, other.scheme)) {
        OVRA_INFO << "Scheme did not match";
        return false;
    }
    if (port != other.port) {
        OVRA_INFO << port << " / " << other.port;
        OVRA_INFO << "Port did not match";
        return false;
    }
    if (!sameExactly(id, other.id)) {
        OVRA_INFO << "ID did not match";
        return false;
    }
    if (!sameIgnoringCase(transport, other.transport)) {
        OVRA_INFO << "Transport did not match";
        return false;
    }
    if (!sameIgnoringCase(domain, other.domain)) {
        OVRA_INFO << "Domain did not match";
        return false;
    }
    return true;
}

bool UriPtr::operator==(const Bytes& text) const {
    const Core::Refcounting::SmartPtr<UriPtr> parsed = parseUri(text);
    return !parsed.isNull() && *this == *parsed.Raw();
}

}  // namespace Msrp
}  // namespace Ovra
