#pragma once

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
}

namespace Msrp {

// An MSRP URI (RFC 4975): the To-Path and From-Path entries of every frame
// and the SDP "path" attribute. A mutable value shared by reference count;
// the session and the connection read its fields directly.
class UriPtr : public Core::RefCountable {
public:
    UriPtr();
    ~UriPtr() override;

    void setScheme(const Bytes& value) { scheme = value; }
    void setUsername(const Bytes& value) { username = value; }
    void setDomain(const Bytes& value) { domain = value; }
    // The address's IP text, in brackets for IPv6; its port is not taken.
    void setDomain(const Net::Address& address);
    void setId(const Bytes& value) { id = value; }
    void setTransport(const Bytes& value) { transport = value; }
    // -1 removes the port.
    void setPort(int value) { port = value; }

    // "msrp" for an empty scheme and "tcp" for an empty transport; never any
    // URI parameter.
    Bytes Render() const;

    // Scheme, port, id, transport and domain, in that order; the first
    // difference is logged. The username takes no part.
    bool operator==(const UriPtr& other) const;
    // Text that does not parse is unequal.
    bool operator==(const Bytes& text) const;
    bool operator!=(const UriPtr& other) const { return !(*this == other); }
    bool operator!=(const Bytes& text) const { return !(*this == text); }

    Bytes scheme;
    Bytes username;
    Bytes domain;
    Bytes id;
    Bytes transport;
    int port;
};

// One whole MSRP URI; null for empty text (silently) and for anything else
// that is not exactly one URI (with an error line). Parameters are dropped.
Core::Refcounting::SmartPtr<UriPtr> parseUri(const Bytes& text);

}  // namespace Msrp
}  // namespace Ovra
