#pragma once

#include <utility>

#include "ovra/core/refcount.h"
#include "ovra/net/protocol.h"
#include "ovra/sip/params.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
}

namespace Sip {

// A sip, sips or tel URI with an optional display name. Texts are stored
// unescaped and escaped only when written.
class UriPtr : public Core::RefCountable {
public:
    UriPtr();
    ~UriPtr() override;

    // From the block cache: every parsed message makes and drops several.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    const Bytes& Prefix() const { return m_Prefix; }
    void setPrefix(const Bytes& prefix) { m_Prefix = prefix; }
    void setPrefix(Bytes&& prefix) { m_Prefix = std::move(prefix); }
    const Bytes& DisplayName() const { return m_DisplayName; }
    void setDisplayName(const Bytes& name) { m_DisplayName = name; }
    void setDisplayName(Bytes&& name) { m_DisplayName = std::move(name); }
    const Bytes& Username() const { return m_Username; }
    void setUsername(const Bytes& user) { m_Username = user; }
    void setUsername(Bytes&& user) { m_Username = std::move(user); }
    const Bytes& Password() const { return m_Password; }
    void setPassword(const Bytes& password) { m_Password = password; }
    void setPassword(Bytes&& password) { m_Password = std::move(password); }
    const Bytes& Domain() const { return m_Domain; }
    void setDomain(const Bytes& domain) { m_Domain = domain; }
    void setDomain(Bytes&& domain) { m_Domain = std::move(domain); }
    // The address's IP text; an IPv6 address gets its square brackets.
    void setDomain(const Net::Address& address);
    // Of a scheme other than sip, sips and tel: all after the scheme's colon
    // as read, written back as it is (but for a password).
    const Bytes& Opaque() const { return m_Opaque; }
    void setOpaque(const Bytes& opaque) { m_Opaque = opaque; }
    int Port() const { return m_Port; }
    void setPort(int port) { m_Port = port; }

    // Conference values, written only into Request-URIs.
    Bytes RoomId() const { return m_RoomId; }
    void setRoomId(const Bytes& id) { m_RoomId = id; }
    Bytes ConferenceId() const { return m_ConferenceId; }
    void setConferenceId(const Bytes& id) { m_ConferenceId = id; }
    Bytes SecurityPin() const { return m_SecurityPin; }
    void setSecurityPin(const Bytes& pin) { m_SecurityPin = pin; }

    ParamList& Params() { return m_Params; }
    const ParamList& Params() const { return m_Params; }
    ParamList& Headers() { return m_Headers; }
    const ParamList& Headers() const { return m_Headers; }

    void setPhoneContext(const Bytes& context);
    Bytes PhoneContext() const;

    // The URI text; nameAddr asks for the display name and, where needed,
    // angle brackets.
    Bytes toString(bool nameAddr) const;
    operator Bytes() const { return toString(true); }
    // The same text with each byte of the password as "*", for log lines.
    Bytes toMaskedString(bool nameAddr) const;

    bool operator==(const Bytes& text) const;
    bool operator!=(const Bytes& text) const { return !(*this == text); }
    // Ordered by scheme and host without case, then user, password and port
    // exactly; two URIs are the same when neither is less.
    bool operator<(const UriPtr& other) const;

    // Without URI headers and security PIN.
    UriPtr* Clone() const;
    bool isAnonymous() const;

private:
    Bytes text(bool nameAddr, bool masked) const;

    Bytes m_DisplayName;
    Bytes m_Prefix;
    Bytes m_Username;
    Bytes m_Password;
    Bytes m_Domain;
    Bytes m_RoomId;
    Bytes m_ConferenceId;
    Bytes m_SecurityPin;
    Bytes m_Opaque;
    int m_Port;
    ParamList m_Params;
    ParamList m_Headers;
};

}  // namespace Sip

namespace Core {
namespace Refcounting {
// Smart pointers to URIs order by the URIs themselves (null first), so that
// containers keyed by them treat equivalent URIs as one.
template <>
bool SmartPtr<Sip::UriPtr>::operator<(const SmartPtr<Sip::UriPtr>& other) const;
}  // namespace Refcounting
}  // namespace Core

namespace Sip {

// A name-addr header value: a shared URI and the header parameters (the tag
// among them). From, To, Contact, Route and the like hold these.
class UriHeaderPtr : public Core::RefCountable {
public:
    UriHeaderPtr();
    explicit UriHeaderPtr(const Core::Refcounting::SmartPtr<UriPtr>& uri);
    ~UriHeaderPtr() override;

    // From the block cache: every parsed message makes and drops several.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    Core::Refcounting::SmartPtr<UriPtr>& getUri() { return m_Uri; }
    const Core::Refcounting::SmartPtr<UriPtr>& getUri() const { return m_Uri; }
    void setUri(const Core::Refcounting::SmartPtr<UriPtr>& uri) { m_Uri = uri; }

    ParamList& Params() { return m_Params; }
    const ParamList& Params() const { return m_Params; }

    Bytes Tag() const;
    void setTag(const Bytes& tag);
    // 32 random lower-case hexadecimal digits; returns them.
    Bytes generateTag();

    // The URI in name-addr form and the parameters as stored.
    operator Bytes() const;
    bool operator==(const Bytes& text) const;
    // The same text with the URI's password masked, for log lines.
    Bytes toMaskedString() const;

    UriHeaderPtr* Clone() const;

protected:
    Core::Refcounting::SmartPtr<UriPtr> m_Uri;

private:
    Bytes text(bool masked, const char* caller) const;

    ParamList m_Params;
};

namespace Headers {

// A Via value: the URI holds the sent-by host and port, the parameters hold
// branch, received, rport and the others.
class ViaPtr : public UriHeaderPtr {
public:
    ViaPtr();
    ~ViaPtr() override;

    Net::Protocol::Type Protocol() const { return m_Protocol; }
    void setProtocol(Net::Protocol::Type protocol) { m_Protocol = protocol; }
    // The transport as read when it is none of UDP, TCP and TLS ("WS",
    // "SCTP"...), so that it is written back as it came.
    const Bytes& Transport() const { return m_Transport; }
    void setTransport(const Bytes& transport) { m_Transport = transport; }

    Bytes Branch() const;
    void setBranch(const Bytes& branch);
    // "z9hG4bK" and 16 random lower-case hexadecimal digits; returns it.
    Bytes generateBranch();

    // Without the "SIP/2.0/" transport prefix; parameters are escaped.
    operator Bytes() const;

private:
    Net::Protocol::Type m_Protocol;
    Bytes m_Transport;
};

}  // namespace Headers

// URIs log masked.
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const UriPtr& uri);
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const UriHeaderPtr& value);

}  // namespace Sip

namespace Container {
// The header lists of a parsed message are built and dropped with it.
template <>
struct CachedListStorage<Core::Refcounting::SmartPtr<Sip::UriHeaderPtr>> : std::true_type {};
template <>
struct CachedListStorage<Core::Refcounting::SmartPtr<Sip::Headers::ViaPtr>> : std::true_type {};
}  // namespace Container

}  // namespace Ovra
