#include "ovra/sip/uriheader.h"

#include "ovra/core/assert.h"
#include "ovra/core/memory.h"
#include "ovra/net/qt/address.h"
#include "ovra/random/random.h"
#include "ovra/sip/escaping.h"

OVRA_LOG_SOURCE("ovra/sip/uriheader")

namespace Ovra {
namespace Sip {

namespace {

const Bytes kTag("tag");
const Bytes kBranch("branch");
const Bytes kPhoneContext("phone-context");

// Null and empty texts count as the same value.
bool lessText(const Bytes& a, const Bytes& b) {
    if (b.isEmpty()) return false;
    if (a.isEmpty()) return true;
    return a < b;
}

bool lessTextNoCase(const Bytes& a, const Bytes& b) {
    if (b.isEmpty()) return false;
    if (a.isEmpty()) return true;
    return a.toLower() < b.toLower();
}

bool isTel(const Bytes& scheme) { return scheme.caseInsensitiveAsciiCompare(Bytes("tel")); }

bool isSipOrTel(const Bytes& scheme) {
    return isTel(scheme) || scheme.caseInsensitiveAsciiCompare(Bytes("sip")) ||
           scheme.caseInsensitiveAsciiCompare(Bytes("sips"));
}

bool needsBrackets(const Bytes& user) {
    const unsigned long n = user.Length();
    const char* p = user.Ptr();
    for (unsigned long i = 0; i < n; ++i)
        if (p[i] == ',' || p[i] == ';' || p[i] == '?') return true;
    return false;
}

// Header parameters of a name-addr: written as stored.
void appendRawParams(Bytes& out, const ParamList& params) {
    for (const Param& p : params) {
        if (p.Key().isEmpty()) continue;
        out << ';' << p.Key();
        if (!p.Value().isEmpty()) out << '=' << p.Value();
    }
}

// URI and Via parameters: escaped; one without name is left out. URI
// parameters are kept decoded and Via parameters as read, so each has its
// own encoder.
void appendEscapedParams(Bytes& out, const ParamList& params, Bytes (*encodeName)(const Bytes&),
                         Bytes (*encodeValue)(const Bytes&)) {
    for (const Param& p : params) {
        if (p.Key().isEmpty()) continue;
        out << ';' << encodeName(p.Key());
        if (!p.Value().isEmpty()) out << '=' << encodeValue(p.Value());
    }
}

// Logs the failure the way an assertion on the URI's presence reads, in the
// name of the calling function.
bool checkUri(const Core::Refcounting::SmartPtr<UriPtr>& uri, const char* function) {
    const bool present = uri.Raw() != nullptr;
    if (!present) {
        Core::Logging::ApacheLogger(ovraLogFile, __LINE__, function, Core::Logging::LevelError,
                                    ovraLogChannel)
                .makeReference()
            << "Assertion '!m_Uri.isNull()' failed: \"URI is 0\"";
        Core::Logging::do_backtrace();
    }
    return present;
}

}  // namespace

void* UriPtr::operator new(size_t size) { return ovra_cached_new(size); }
void UriPtr::operator delete(void* p, size_t size) noexcept { ovra_cached_free(p, size); }

UriPtr::UriPtr() : m_Port(-1) {}

UriPtr::~UriPtr() = default;

void UriPtr::setDomain(const Net::Address& address) {
    Bytes host;
    if (address.Type() == 1)
        host << '[' << address.IP() << ']';
    else
        host = address.IP();
    m_Domain = host;
}

void UriPtr::setPhoneContext(const Bytes& context) { m_Params.Set(kPhoneContext, context, false); }

Bytes UriPtr::PhoneContext() const { return m_Params.Get(kPhoneContext).Value(); }

Bytes UriPtr::toString(bool nameAddr) const { return text(nameAddr, false); }

Bytes UriPtr::toMaskedString(bool nameAddr) const { return text(nameAddr, true); }

Bytes UriPtr::text(bool nameAddr, bool masked) const {
    Bytes out;
    // Another scheme as a peer wrote it; in brackets, where its ";" and ","
    // cannot be taken for the header's.
    const bool opaque = !m_Opaque.isEmpty() && !isSipOrTel(m_Prefix);
    if (opaque) {
        if (nameAddr && !m_DisplayName.isEmpty()) out << '"' << EncodeDisplayName(m_DisplayName) << "\" ";
        if (nameAddr) out << '<';
        out << m_Prefix << ':' << m_Opaque;
        if (nameAddr) out << '>';
        return out;
    }
    bool brackets = false;
    if (nameAddr) {
        if (!m_DisplayName.isEmpty()) out << '"' << EncodeDisplayName(m_DisplayName) << "\" ";
        brackets = m_Params.Count() > 0 || m_Headers.Count() > 0 || !m_DisplayName.isEmpty() ||
                   needsBrackets(m_Username);
        if (brackets) out << '<';
    }
    if (!m_Prefix.isEmpty()) out << m_Prefix << ':';
    if (!m_Username.isEmpty()) {
        out << (isTel(m_Prefix) ? encodeTelUriUsername(m_Username) : encodeUsername(m_Username));
        if (!m_Password.isEmpty()) {
            out << ':';
            if (masked)
                out << Bytes("*").repeated(static_cast<unsigned int>(m_Password.Length()));
            else
                out << encodePassword(m_Password);
        }
        if (!m_Domain.isEmpty()) out << '@';
    }
    out << m_Domain;
    if (m_Port >= 1 && m_Port <= 65535) out << ':' << m_Port;
    appendEscapedParams(out, m_Params, encodeUriParam, encodeUriParam);
    bool first = true;
    for (const Param& h : m_Headers) {
        out << (first ? '?' : '&') << encodeHValue(h.Key()) << '=' << encodeHValue(h.Value());
        first = false;
    }
    if (brackets) out << '>';
    return out;
}

bool UriPtr::operator==(const Bytes& text) const { return toString(true) == text; }

bool UriPtr::operator<(const UriPtr& other) const {
    if (lessTextNoCase(m_Prefix, other.m_Prefix)) return true;
    if (lessTextNoCase(other.m_Prefix, m_Prefix)) return false;
    if (lessText(m_Username, other.m_Username)) return true;
    if (lessText(other.m_Username, m_Username)) return false;
    if (lessText(m_Password, other.m_Password)) return true;
    if (lessText(other.m_Password, m_Password)) return false;
    if (m_Port != other.m_Port) return m_Port < other.m_Port;
    return lessTextNoCase(m_Domain, other.m_Domain);
}

UriPtr* UriPtr::Clone() const {
    auto* copy = new UriPtr;
    copy->m_DisplayName = m_DisplayName;
    copy->m_Prefix = m_Prefix;
    copy->m_Username = m_Username;
    copy->m_Password = m_Password;
    copy->m_Domain = m_Domain;
    copy->m_Port = m_Port;
    copy->m_Opaque = m_Opaque;
    copy->m_Params = m_Params;
    copy->m_RoomId = m_RoomId;
    copy->m_ConferenceId = m_ConferenceId;
    return copy;
}

bool UriPtr::isAnonymous() const {
    return m_Username.caseInsensitiveAsciiCompare(Bytes("anonymous")) &&
           m_Domain.caseInsensitiveAsciiCompare(Bytes("anonymous.invalid"));
}

void* UriHeaderPtr::operator new(size_t size) { return ovra_cached_new(size); }
void UriHeaderPtr::operator delete(void* p, size_t size) noexcept { ovra_cached_free(p, size); }

UriHeaderPtr::UriHeaderPtr() : m_Uri(new UriPtr) {}

UriHeaderPtr::UriHeaderPtr(const Core::Refcounting::SmartPtr<UriPtr>& uri) : m_Uri(uri) {}

UriHeaderPtr::~UriHeaderPtr() = default;

Bytes UriHeaderPtr::Tag() const { return m_Params.Get(kTag).Value(); }

void UriHeaderPtr::setTag(const Bytes& tag) { m_Params.Set(kTag, tag, true); }

Bytes UriHeaderPtr::generateTag() {
    setTag(Random::hexString(32));
    return Tag();
}

// Named as the log shows it, without the namespace.
UriHeaderPtr::operator Bytes() const { return text(false, "operator Bytes"); }

Bytes UriHeaderPtr::toMaskedString() const { return text(true, __FUNCTION__); }

Bytes UriHeaderPtr::text(bool masked, const char* caller) const {
    Bytes out;
    // Without a URI only the parameters are written.
    if (checkUri(m_Uri, caller))
        out << (masked ? m_Uri->toMaskedString(true) : m_Uri->toString(true));
    appendRawParams(out, m_Params);
    return out;
}

bool UriHeaderPtr::operator==(const Bytes& text) const { return this->text(false, __FUNCTION__) == text; }

UriHeaderPtr* UriHeaderPtr::Clone() const {
    auto* copy = new UriHeaderPtr(Core::Refcounting::SmartPtr<UriPtr>(
        m_Uri.Raw() ? m_Uri->Clone() : nullptr));
    copy->m_Params = m_Params;
    return copy;
}

namespace Headers {

ViaPtr::ViaPtr() : m_Protocol(Net::Protocol::Undecided) {}

ViaPtr::~ViaPtr() = default;

Bytes ViaPtr::Branch() const { return Params().Get(kBranch).Value(); }

void ViaPtr::setBranch(const Bytes& branch) { Params().Set(kBranch, branch, true); }

Bytes ViaPtr::generateBranch() {
    Bytes branch("z9hG4bK");
    branch << Random::hexString(16);
    setBranch(branch);
    return Branch();
}

ViaPtr::operator Bytes() const {
    Bytes out;
    if (m_Uri.Raw()) out << m_Uri->toString(false);
    appendEscapedParams(out, Params(), encodeParam, encodeParamValue);
    return out;
}

}  // namespace Headers

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const UriPtr& uri) {
    return line << uri.toMaskedString(true);
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const UriHeaderPtr& value) {
    return line << value.toMaskedString();
}

}  // namespace Sip

namespace Core {
namespace Refcounting {

template <>
bool SmartPtr<Sip::UriPtr>::operator<(const SmartPtr<Sip::UriPtr>& other) const {
    OVRA_ASSERT_AT("ovra/core/refcount", !m_T || m_T->ReferenceCount() < REFCOUNT_MAX,
                   "Refcount error!");
    if (m_T == other.m_T) return false;
    if (!m_T) return true;
    if (!other.m_T) return false;
    return *m_T < *other.m_T;
}

}  // namespace Refcounting
}  // namespace Core
}  // namespace Ovra
