#include "ovra/sip/sipmes.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ovra/core/assert.h"
#include "ovra/random/random.h"

OVRA_LOG_SOURCE("ovra/sip/sipmes")

namespace Ovra {
namespace Sip {

namespace {

const Bytes kProxyAuthorization("proxy-authorization");
const Bytes kAuthorization("authorization");

// RFC 3261's token characters.
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("-.!%*_+`'~", c) != nullptr);
}

unsigned long tokenPrefixLength(const Bytes& text) {
    unsigned long n = 0;
    while (n < text.Length() && isTokenChar(text.Ptr()[n])) ++n;
    return n;
}

std::string_view view(const Bytes& text) {
    return std::string_view(text.Ptr(), static_cast<size_t>(text.Length()));
}

// The spellings of the header table: the typed headers and those the stack
// only passes on.
const char* knownSpelling(const Bytes& key) {
    // Lower-case keys, kept in place for the views the table holds.
    static std::deque<std::string> keys;
    static const std::unordered_map<std::string_view, const char*> table = [] {
        std::unordered_map<std::string_view, const char*> spellings;
        // The names' own lines first: where one spells a typed header's
        // name, it is the spelling kept.
        for (const char* name : {
#define OVRA_SIP_HEADER(...)
#define OVRA_SIP_NAME(spelling) spelling,
#include "ovra/sip/sip_headers.def"
#define OVRA_SIP_HEADER(id, spelling, ...) spelling,
#define OVRA_SIP_NAME(spelling)
#include "ovra/sip/sip_headers.def"
             }) {
            std::string key(name);
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            keys.push_back(std::move(key));
            spellings.emplace(keys.back(), name);
        }
        return spellings;
    }();
    const auto it = table.find(view(key));
    return it == table.end() ? nullptr : it->second;
}

}  // namespace

ContactsList::~ContactsList() = default;

MessagePtr::MessagePtr() : m_CSeq(0) {}

MessagePtr::~MessagePtr() = default;

Bytes MessagePtr::ReasonPhrase() const { return Bytes(); }

unsigned short MessagePtr::StatusCode() const { return 0; }

unsigned int MessagePtr::generateCSeq() {
    m_CSeq = Random::Source::Next() & 0x7fffffffu;
    return m_CSeq;
}

const Bytes& MessagePtr::generateCallId() {
    m_CallId = Random::hexString(32);
    return m_CallId;
}

void MessagePtr::ResetVias() { m_Vias.Clear(); }

void MessagePtr::AppendVia(SmartPtr<Headers::ViaPtr> via) {
    OVRA_ASSERT(!via.isNull(), "Invalid via!");
    if (via.isNull()) return;
    m_Vias.Append(via);
}

void MessagePtr::addCustomHeader(const Bytes& name, const Bytes& value) {
    const unsigned long tokenLength = tokenPrefixLength(name);
    if (tokenLength == 0 || tokenLength != name.Length()) {
        // Only the token part is named: what follows may be a value.
        OVRA_ERROR << "Header name \"" << name.subString(0, static_cast<int>(tokenLength))
                   << "\" is not a token (" << name.Length() << " bytes), header not added";
        return;
    }
    const Bytes key = name.toLower();
    Bytes trimmed = value;
    trimmed.trimWhiteSpace();
    // Taking the list out of the map first leaves it with a single holder,
    // so the append below copies nothing. Set() makes the map our own.
    BytesList values = m_CustomHeaders.Value(key);
    if (!values.isEmpty())
        m_CustomHeaders.Set(key, BytesList());
    else if (!(key == name) && !knownSpelling(key) && !m_CustomHeaderSpellings.Contains(key))
        m_CustomHeaderSpellings.Set(key, name);
    values.Append(trimmed);
    m_CustomHeaders.Set(key, values);
}

BytesList MessagePtr::getCustomHeaderValue(const Bytes& name) const {
    return m_CustomHeaders.Value(name.toLower());
}

Bytes MessagePtr::customHeaderSpelling(const Bytes& key) const {
    if (const char* known = knownSpelling(key)) return Bytes::Use(known);
    return m_CustomHeaderSpellings.Value(key, key);
}

void MessagePtr::CloneBase(MessagePtr* target) const {
    if (!target || target == this) return;
    target->m_Method = m_Method;
    target->m_CSeq = m_CSeq;
    target->m_Body = m_Body;
    target->m_CustomHeaders = m_CustomHeaders;
    target->m_CustomHeaderSpellings = m_CustomHeaderSpellings;
    // The typed headers the table has copied.
#define OVRA_SIP_COPY(id, s, c, sh, g, sec, cp, F) \
    if (cp) target->m_##F = m_##F;
#define OVRA_SIP_KIND_Address OVRA_SIP_COPY
#define OVRA_SIP_KIND_AddressList OVRA_SIP_COPY
#define OVRA_SIP_KIND_RouteList OVRA_SIP_COPY
#define OVRA_SIP_KIND_JoinedList OVRA_SIP_COPY
#define OVRA_SIP_KIND_Contact OVRA_SIP_COPY
#define OVRA_SIP_KIND_Features OVRA_SIP_COPY
#define OVRA_SIP_KIND_SpacedList OVRA_SIP_COPY
#define OVRA_SIP_KIND_CommaList OVRA_SIP_COPY
#define OVRA_SIP_KIND_SemicolonList OVRA_SIP_COPY
#define OVRA_SIP_KIND_Params OVRA_SIP_COPY
#define OVRA_SIP_KIND_SessionExpires OVRA_SIP_COPY
#define OVRA_SIP_KIND_Via OVRA_SIP_COPY
#define OVRA_SIP_KIND_Text OVRA_SIP_COPY
#define OVRA_SIP_KIND_RequestText OVRA_SIP_COPY
#define OVRA_SIP_KIND_CallId OVRA_SIP_COPY
#define OVRA_SIP_KIND_DeltaSeconds OVRA_SIP_COPY
#define OVRA_SIP_KIND_MaxForwards OVRA_SIP_COPY
#include "ovra/sip/sip_headers.def"
#undef OVRA_SIP_COPY
}

ResponsePtr::ResponsePtr() : m_StatusCode(0), m_RSeq(-1) {}

ResponsePtr::~ResponsePtr() = default;

ResponsePtr* ResponsePtr::Clone() const {
    auto* copy = new ResponsePtr;
    CloneBase(copy);
    copy->setMinExpires(getMinExpires());
    copy->m_ReasonPhrase = ReasonPhrase();
    copy->m_StatusCode = StatusCode();
    copy->m_RSeq = m_RSeq;
    return copy;
}

RequestPtr::RequestPtr() = default;

RequestPtr::~RequestPtr() = default;

RequestPtr* RequestPtr::Clone() const {
    auto* copy = new RequestPtr;
    CloneBase(copy);
    copy->m_Uri = m_Uri;
    return copy;
}

MessagePtr::SmartPtr<ResponsePtr> RequestPtr::generateResponse() const {
    SmartPtr<ResponsePtr> response(new ResponsePtr);
    response->setMethod(getMethod());
    response->setTo(getTo());
    response->setFrom(getFrom());
    response->setCallId(getCallId());
    response->setCSeq(getCSeq());
    response->setMaxForwards(getMaxForwards());
    response->setVias(getVias());
    response->setUserAgent(UserAgent());
    return response;
}

void RequestPtr::cloneAuthenticationResponses(const SmartPtr<RequestPtr>& from) {
    if (from.isNull()) return;
    // Snapshots: copying from this request itself then ends.
    const BytesList proxy = from->getCustomHeaderValue(kProxyAuthorization);
    const BytesList plain = from->getCustomHeaderValue(kAuthorization);
    for (const Bytes& value : proxy) addCustomHeader(kProxyAuthorization, value);
    for (const Bytes& value : plain) addCustomHeader(kAuthorization, value);
}

HeaderAdapter::HeaderAdapter(MessagePtr* message, const Bytes& name)
    : m_Message(message), m_Name(name) {}

HeaderAdapter::HeaderAdapter(MessagePtr* message, const char* name)
    : m_Message(message), m_Name(Bytes::Use(name)) {}

int HeaderAdapter::count() const {
    if (!m_Message) return 0;
    return static_cast<int>(m_Message->getCustomHeaderValue(m_Name).Count());
}

Bytes HeaderAdapter::getValue(int n) const {
    if (!m_Message || n < 0) return Bytes();
    const BytesList values = m_Message->getCustomHeaderValue(m_Name);
    if (static_cast<unsigned int>(n) >= values.Count()) return Bytes();
    return values[static_cast<unsigned int>(n)];
}

void HeaderAdapter::addValue(const Bytes& value) {
    if (m_Message) m_Message->addCustomHeader(m_Name, value);
}

}  // namespace Sip
}  // namespace Ovra
