#include "ovra/sip/sip_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "ovra/core/assert.h"
#include "ovra/sip/escaping.h"
#include "ovra/sip/sdp_key_masking.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/sip_writer")

namespace Ovra {
namespace Sip {

namespace {

using Core::Refcounting::SmartPtr;

bool gLogFiltering = true;

const Container::List<Bytes> kMaskedNames = [] {
    Container::List<Bytes> names;
    for (const char* name : {"www-authenticate", "authentication-info", "proxy-authenticate",
                             "authorization", "proxy-authorization"})
        names.Append(Bytes(name));
    return names;
}();
const Container::List<Bytes> kNoNames;

// The assertion line of the library's convention, with the expression the
// way the writer's callers know it.
bool check(bool ok, const char* expression, const char* reason, const char* function, int line) {
    if (!ok) {
        Core::Logging::ApacheLogger(ovraLogFile, line, function, Core::Logging::LevelError,
                                    ovraLogChannel)
                .makeReference()
            << "Assertion '" << expression << "' failed: \"" << reason << '"';
        Core::Logging::do_backtrace();
    }
    return ok;
}

#define OVRA_WRITER_CHECK(ok, expression, reason) \
    check((ok), expression, reason, __FUNCTION__, __LINE__)

// Compared on the name's token: readers take blanks before the colon as
// part of none.
bool isMaskedName(const Bytes& name) {
    Bytes token = name;
    token.trimWhiteSpace();
    for (const Bytes& masked : kMaskedNames)
        if (token.caseInsensitiveAsciiCompare(masked)) return true;
    return false;
}

// What in text from `from` on would spoil a header line: a CR or LF that does
// not belong to a fold (CRLF followed by a blank or a tab) would end the
// header, and a NUL byte is refused by the readers, ours included, except
// escaped inside a quoted string, where RFC 3261's quoted-pair allows it.
enum class Spoiler { None, LineBreak, Nul };

Spoiler spoilerIn(const Bytes& text, unsigned long from, bool foldsAllowed) {
    const char* p = text.Ptr();
    const unsigned long n = text.Length();
    bool quoted = false;
    for (unsigned long i = from; i < n; ++i) {
        const char c = p[i];
        if (c == '"') quoted = !quoted;
        if (quoted && c == '\\' && i + 1 < n && p[i + 1] != '\r' && p[i + 1] != '\n') {
            ++i;
            continue;
        }
        if (c == '\0') return Spoiler::Nul;
        if (c != '\r' && c != '\n') continue;
        if (foldsAllowed && c == '\r' && i + 2 < n && p[i + 1] == '\n' &&
            (p[i + 2] == ' ' || p[i + 2] == '\t')) {
            i += 2;
            continue;
        }
        return Spoiler::LineBreak;
    }
    return Spoiler::None;
}

// Request-URI parts written as stored: a NUL byte, which their grammar lets
// escape, goes out as "%00".
Bytes nulEscaped(const Bytes& text) {
    if (text.isEmpty() || !std::memchr(text.Ptr(), '\0', text.Length())) return text;
    Bytes out;
    const char* p = text.Ptr();
    for (unsigned long i = 0; i < text.Length(); ++i) {
        if (p[i] == '\0')
            out << "%00";
        else
            out << p[i];
    }
    return out;
}

void appendStars(Bytes& out, unsigned long n) {
    static const char kStars[] = "********************************";
    constexpr unsigned long kChunk = sizeof(kStars) - 1;
    for (; n > kChunk; n -= kChunk) out.Append(kStars, kChunk);
    out.Append(kStars, n);
}

// Parameters of Event, Subscription-State, Content-Type and the like.
void appendParams(Bytes& out, const ParamList& params) {
    for (const Param& p : params) {
        if (p.Key().isEmpty()) continue;
        out << ';' << encodeParam(p.Key());
        if (!p.Value().isEmpty()) out << '=' << encodeParamValue(p.Value());
    }
}

const char* transportName(Net::Protocol::Type protocol) {
    switch (protocol) {
    case Net::Protocol::UDP: return "UDP";
    case Net::Protocol::TCP: return "TCP";
    case Net::Protocol::TLS: return "TLS";
    case Net::Protocol::Undecided: break;
    }
    return "";
}

// The Request-URI differs from the URI's own text: conference values and
// user=phone, no display name, password or URI headers. Parameters are
// escaped as in the URI's text, so a decoded "%" or ";" reads back the same.
// False when a parameter holds a line break, which the start line never
// carries, escaped or not.
// The text after a scheme's colon without the password of its authority's
// userinfo ("//user:password@host..."): a Request-URI carries none out.
Bytes withoutPassword(const Bytes& opaque) {
    const std::string_view text(opaque.Ptr(), opaque.Length());
    if (text.compare(0, 2, "//") != 0) return opaque;
    const size_t authorityEnd = std::min(text.find_first_of("/?;", 2), text.size());
    const size_t at = text.rfind('@', authorityEnd);
    if (at == std::string_view::npos || at < 2) return opaque;
    const size_t colon = text.find(':', 2);
    if (colon == std::string_view::npos || colon > at) return opaque;
    Bytes out;
    out.Append(text.data(), colon);
    out.Append(text.data() + at, text.size() - at);
    return out;
}

bool appendRequestUri(Bytes& out, const UriPtr& uri, bool mask) {
    const Bytes& scheme = uri.Prefix();
    out << scheme << ':';
    const Bytes& user = uri.Username();
    if (scheme == "sip" || scheme == "sips") {
        const Bytes room = uri.RoomId();
        const Bytes conference = uri.ConferenceId();
        if (!user.isEmpty()) {
            out << encodeUsername(user);
            if (!room.isEmpty())
                out << ";roomid=" << nulEscaped(room);
            else if (!conference.isEmpty())
                out << ";confid=" << nulEscaped(conference);
            const Bytes pin = uri.SecurityPin();
            if (!pin.isEmpty()) {
                out << ";pin=";
                if (mask)
                    appendStars(out, pin.Length());
                else
                    out << nulEscaped(pin);
            }
            out << '@';
        }
        out << uri.Domain();
        if (uri.Port() > 0) out << ':' << uri.Port();
        bool numeric = false;
        user.toNumber(0, 10, &numeric);
        if (numeric && (!room.isEmpty() || !conference.isEmpty())) out << ";user=phone";
    } else if (scheme == "tel") {
        out << encodeTelUriUsername(user);
        if (!uri.Domain().isEmpty()) out << '@' << uri.Domain();
        if (uri.Port() > 0) out << ':' << uri.Port();
    } else if (!uri.Opaque().isEmpty()) {
        // Another scheme as a peer wrote it, so that it reads back the same.
        out << withoutPassword(uri.Opaque());
    } else if (uri.Port() > 0) {
        out << ':' << uri.Port();
    }
    bool unbroken = true;
    for (const Param& p : uri.Params()) {
        if (p.Key().isEmpty()) continue;
        if (spoilerIn(p.Key(), 0, false) == Spoiler::LineBreak ||
            spoilerIn(p.Value(), 0, false) == Spoiler::LineBreak)
            unbroken = false;
        out << ';' << encodeUriParam(p.Key());
        if (!p.Value().isEmpty()) out << '=' << encodeUriParam(p.Value());
    }
    return unbroken;
}

}  // namespace

// The text being written and whether every value in it was safe to write.
class Writer::Output {
public:
    Output(bool log, bool shortForms) : m_Mask(log && gLogFiltering), m_Short(shortForms) {}

    Bytes text;

    bool mask() const { return m_Mask; }
    bool safe() const { return m_Safe; }

    // A header line: its name (compact while short forms are on) and ": "
    // now, the value by the caller, then close().
    Bytes& open(const char* name, const char* compact = nullptr) {
        m_Name = (compact && m_Short) ? compact : name;
        text << m_Name << ": ";
        m_ValueStart = text.Length();
        return text;
    }
    void close() {
        if (const Spoiler spoiler = spoilerIn(text, m_ValueStart, true); spoiler != Spoiler::None) {
            const Bytes name(m_Name);
            const int colon = name.Find(':');
            refuse(colon < 0 ? name : name.subString(0, colon), spoiler);
        }
        text << "\r\n";
    }
    // A start line, where no break belongs at all.
    void closeStartLine(unsigned long start, bool unbroken = true) {
        if (!unbroken)
            refuse(Bytes("the start line"), Spoiler::LineBreak);
        else if (const Spoiler spoiler = spoilerIn(text, start, false); spoiler != Spoiler::None)
            refuse(Bytes("the start line"), spoiler);
        text << "\r\n";
    }
    // A generic header: the name as spelled, the value masked in the log form.
    void custom(const Bytes& name, const Bytes& value) {
        // A broken name is not repeated in the log either.
        if (const Spoiler spoiler = spoilerIn(name, 0, false); spoiler != Spoiler::None)
            refuse(Bytes("a header name"), spoiler);
        else if (const Spoiler spoiler = spoilerIn(value, 0, true); spoiler != Spoiler::None)
            refuse(name, spoiler);
        text << name << ": ";
        if (m_Mask && isMaskedName(name))
            appendStars(text, value.Length());
        else
            text << value;
        text << "\r\n";
    }
    // One line for a list of texts, nothing for an empty list.
    void list(const char* name, const char* compact, const BytesList& values, const char* separator) {
        if (values.isEmpty()) return;
        open(name, compact);
        const char* lead = "";
        for (const Bytes& value : values) {
            text << lead << value;
            lead = separator;
        }
        close();
    }
    // A text or number line, only while it holds a value.
    template <class T>
    void line(const char* name, const char* compact, const T& value, bool present) {
        if (!present) return;
        open(name, compact) << value;
        close();
    }
    void cseq(const char* name, const char* compact, unsigned int number, const Bytes& method) {
        open(name, compact) << number << ' ' << method;
        close();
    }
    // Only complete.
    void rack(const char* name, const char* compact, const RAck& rack) {
        if (rack.ResponseNumber() == -1 || rack.CSeqNumber() == -1 || rack.Method().isEmpty()) return;
        open(name, compact) << rack.ResponseNumber() << ' ' << rack.CSeqNumber() << ' ' << rack.Method();
        close();
    }
    void address(const char* name, const char* compact, const SmartPtr<UriHeaderPtr>& value) {
        if (value.isNull()) return;
        open(name, compact);
        nameAddr(*value.Raw());
        close();
    }
    // One line per entry; Route entries always in angle brackets.
    void addresses(const char* name, const char* compact, const UriHeaderList& list,
                   bool bracketed) {
        for (const SmartPtr<UriHeaderPtr>& value : list) {
            if (!present(value, name)) continue;
            open(name, compact);
            if (bracketed)
                bracketedNameAddr(*value.Raw());
            else
                nameAddr(*value.Raw());
            close();
        }
    }
    void joined(const char* name, const char* compact, const UriHeaderList& list) {
        if (list.isEmpty()) return;
        open(name, compact);
        bool first = true;
        for (const SmartPtr<UriHeaderPtr>& value : list) {
            if (!present(value, name)) continue;
            if (!first) text << ',';
            nameAddr(*value.Raw());
            first = false;
        }
        close();
    }
    void contacts(const char* name, const char* compact, const ContactsList& list) {
        if (list.isAsterisk()) {
            open(name, compact) << '*';
            close();
            return;
        }
        addresses(name, compact, list, false);
    }
    void params(const char* name, const char* compact, const ParamHeader& value) {
        if (value.Value().isEmpty()) return;
        appendParams(open(name, compact) << value.Value(), value.Params());
        close();
    }
    void features(const char* name, const char* compact, const ParamHeaderList& list) {
        if (list.isEmpty()) return;
        open(name, compact);
        const char* separator = "";
        for (const ParamHeader& entry : list) {
            appendParams(text << separator << entry.Value(), entry.Params());
            separator = ", ";
        }
        close();
    }
    void vias(const char* name, const char* compact, const ViaList& list) {
        for (const SmartPtr<Headers::ViaPtr>& v : list) {
            if (!present(v, name)) continue;
            Bytes& line = open(name, compact) << "SIP/2.0/";
            const char* known = transportName(v->Protocol());
            if (*known)
                line << known;
            else
                line << v->Transport();
            line << ' ' << static_cast<Bytes>(*v.Raw());
            close();
        }
    }
    void sessionExpires(const char* name, const char* compact, const SessionExpiresHeader& session) {
        if (session.Value() < 0) return;
        Bytes& line = open(name, compact) << session.Value();
        if (!session.Refresher().isEmpty()) line << ";refresher=" << session.Refresher();
        appendParams(line, session.Params());
        close();
    }
    // A list entry that is no object is left out, with an assertion line.
    template <class T>
    static bool present(const SmartPtr<T>& value, const char* name) {
        if (!value.isNull()) return true;
        const std::string reason = std::string(name) + " is 0";
        return OVRA_WRITER_CHECK(false, "!value.isNull()", reason.c_str());
    }
    void nameAddr(const UriHeaderPtr& value) {
        text << (m_Mask ? value.toMaskedString() : static_cast<Bytes>(value));
    }
    // Route entries are always name-addr: the URI goes in angle brackets even
    // where its own text would need none.
    void bracketedNameAddr(const UriHeaderPtr& value) {
        const UriPtr* uri = value.getUri().Raw();
        const Bytes whole = m_Mask ? value.toMaskedString() : static_cast<Bytes>(value);
        const Bytes address = !uri ? Bytes() : m_Mask ? uri->toMaskedString(true) : uri->toString(true);
        if (address.isEmpty() || address[0] == '<' || address[0] == '"' ||
            !whole.startsWith(address)) {
            text << whole;
            return;
        }
        text << '<' << address << '>';
        if (whole.Length() > address.Length()) text << whole.subString(address.Length());
    }

private:
    void refuse(const Bytes& header, Spoiler spoiler) {
        // Names only: the value may be a secret.
        if (m_Safe && spoiler == Spoiler::LineBreak)
            OVRA_ERROR << "Not writing the message: a line break in " << header
                       << " would start a header of its own";
        else if (m_Safe)
            OVRA_ERROR << "Not writing the message: a NUL byte in " << header;
        m_Safe = false;
    }

    const bool m_Mask;
    const bool m_Short;
    bool m_Safe = true;
    const char* m_Name = "";
    unsigned long m_ValueStart = 0;
};

Writer::Writer() : m_ShortForms(false) {}

Writer::Writer(const SmartPtr<RequestPtr>& request) : m_ShortForms(false), m_Message(request) {}

Writer::Writer(const SmartPtr<ResponsePtr>& response)
    : m_ShortForms(false), m_Message(response) {}

Writer::Writer(const TransmissionQueue* q) : m_ShortForms(false) {
    if (!OVRA_WRITER_CHECK(q, "q", "TransmissionQueue is 0")) return;
    if (!q->m_Response.isNull())
        m_Message = q->m_Response;
    else if (!q->m_Request.isNull())
        m_Message = q->m_Request;
}

void Writer::setMessage(const SmartPtr<RequestPtr>& request) { m_Message = request; }

void Writer::setMessage(const SmartPtr<ResponsePtr>& response) { m_Message = response; }

bool Writer::isLogFilteringEnabled() { return gLogFiltering; }

void Writer::setLogFilteringEnabled(bool on) { gLogFiltering = on; }

const Container::List<Bytes>& Writer::filteredFieldsForLogging() {
    return gLogFiltering ? kMaskedNames : kNoNames;
}

Bytes Writer::write(bool log) const {
    if (!OVRA_WRITER_CHECK(!m_Message.isNull(), "m_Message", "Message is 0")) return Bytes();
    return m_Message->isResponse() ? writeResponse(log) : writeRequest(log);
}

Bytes Writer::writeRequest(bool log) const {
    Output out(log, m_ShortForms);
    if (!requestLine(out) || !top(out)) return Bytes();
    headers(out, Section::Sequence);
    return bottom(out) ? out.text : Bytes();
}

Bytes Writer::writeResponse(bool log) const {
    Output out(log, m_ShortForms);
    if (!statusLine(out) || !top(out)) return Bytes();
    headers(out, Section::Sequence);
    return bottom(out) ? out.text : Bytes();
}

Bytes Writer::writeMessageTop(bool log) const {
    Output out(log, m_ShortForms);
    return top(out) ? out.text : Bytes();
}

Bytes Writer::writeMessageBottom(bool log) const {
    Output out(log, m_ShortForms);
    return bottom(out) ? out.text : Bytes();
}

bool Writer::requestLine(Output& out) const {
    const RequestPtr* r = !m_Message.isNull() && !m_Message->isResponse()
                                  ? static_cast<const RequestPtr*>(m_Message.Raw())
                                  : nullptr;
    if (!OVRA_WRITER_CHECK(r, "r", "Request is 0")) return false;
    Bytes& text = out.text;
    const unsigned long start = text.Length();
    text << r->getMethod() << ' ';
    const UriPtr* uri = r->getUri().Raw();
    bool unbroken = true;
    if (OVRA_WRITER_CHECK(uri, "uri", "Request uri is 0"))
        unbroken = appendRequestUri(text, *uri, out.mask());
    text << " SIP/2.0";
    out.closeStartLine(start, unbroken);
    return out.safe();
}

bool Writer::statusLine(Output& out) const {
    const ResponsePtr* r = !m_Message.isNull() && m_Message->isResponse()
                                   ? static_cast<const ResponsePtr*>(m_Message.Raw())
                                   : nullptr;
    if (!OVRA_WRITER_CHECK(r, "r", "Response is 0")) return false;
    const unsigned long start = out.text.Length();
    out.text << "SIP/2.0 " << r->StatusCode() << ' ' << encodeReasonPhrase(r->ReasonPhrase());
    out.closeStartLine(start);
    return out.safe();
}

// The typed headers of one section of the header table, in its order.
void Writer::headers(Output& out, Section section) const {
    const MessagePtr* m = m_Message.Raw();
    const RequestPtr* request = m->isResponse() ? nullptr : static_cast<const RequestPtr*>(m);
    const ResponsePtr* response = m->isResponse() ? static_cast<const ResponsePtr*>(m) : nullptr;
// Each line of the table: its section, its name, the compact name that
// short forms write (null for none), and its kind's writing.
#define OVRA_SIP_LINE(where, spelling, compact, shortForm, call) \
    if (section == Section::where) {                             \
        const char* const name = spelling;                       \
        const char* const shortName = shortForm ? compact : nullptr; \
        call;                                                    \
    }
#define OVRA_SIP_KIND_Address(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.address(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_AddressList(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.addresses(name, shortName, m->get##F(), false))
#define OVRA_SIP_KIND_RouteList(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.addresses(name, shortName, m->get##F(), true))
#define OVRA_SIP_KIND_JoinedList(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.joined(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_Contact(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.contacts(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_Features(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.features(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_SpacedList(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.list(name, shortName, m->get##F(), ", "))
#define OVRA_SIP_KIND_CommaList(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.list(name, shortName, m->get##F(), ","))
#define OVRA_SIP_KIND_SemicolonList(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.list(name, shortName, m->get##F(), ";"))
#define OVRA_SIP_KIND_Text(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.line(name, shortName, m->get##F(), !m->get##F().isEmpty()))
#define OVRA_SIP_KIND_RequestText OVRA_SIP_KIND_Text
#define OVRA_SIP_KIND_DeltaSeconds(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.line(name, shortName, m->get##F(), m->get##F() >= 0))
#define OVRA_SIP_KIND_Params(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.params(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_Via(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.vias(name, shortName, m->get##F()))
#define OVRA_SIP_KIND_SessionExpires(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.sessionExpires(name, shortName, m->get##F()))
// Always written, even when empty or at its default.
#define OVRA_SIP_KIND_MaxForwards(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.line(name, shortName, m->get##F(), true))
#define OVRA_SIP_KIND_CallId(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.line(name, shortName, m->get##F(), true))
#define OVRA_SIP_KIND_CSeq(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, out.cseq(name, shortName, m->getCSeq(), m->getMethod()))
#define OVRA_SIP_KIND_ContentLength(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, out.line(name, shortName, m->getContentLength(), true))
#define OVRA_SIP_KIND_RAck(id, s, c, sh, g, w, cp, F) OVRA_SIP_LINE(w, s, c, sh, if (request) out.rack(name, shortName, request->getRAck()))
#define OVRA_SIP_KIND_RSeq(id, s, c, sh, g, w, cp, F) \
    OVRA_SIP_LINE(w, s, c, sh, if (response) out.line(name, shortName, response->getRSeq(), response->getRSeq() != -1))
#include "ovra/sip/sip_headers.def"
#undef OVRA_SIP_LINE
}

bool Writer::top(Output& out) const {
    const MessagePtr* m = m_Message.Raw();
    if (!OVRA_WRITER_CHECK(m, "m", "Message is 0")) return false;
    headers(out, Section::Top);
    const CustomHeaderMap& custom = m->getCustomHeaders();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        for (const Bytes& value : it.value()) out.custom(m->customHeaderSpelling(it.key()), value);
    headers(out, Section::AfterGeneric);
    return out.safe();
}

bool Writer::bottom(Output& out) const {
    const MessagePtr* m = m_Message.Raw();
    if (!OVRA_WRITER_CHECK(m, "m", "Message is 0")) return false;
    headers(out, Section::Bottom);
    out.text << "\r\n" << (out.mask() ? maskSdpKeys(m->getBody()) : m->getBody());
    return out.safe();
}

// Reads lines as the parser does: a line ends at a LF, with or without a CR
// before it; a line that opens with a blank or a tab continues the header
// above; blanks and tabs may stand before the colon. Every line of a masked
// header's value is masked, and the line ends stay as they were.
Bytes Writer::filter(Bytes text) {
    if (!gLogFiltering || text.isEmpty()) return text;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const char* const p = text.Ptr();
    const unsigned long n = text.Length();
    Bytes out;
    out.Preallocate(n);
    bool inMaskedValue = false;
    for (unsigned long at = 0; at < n;) {
        const void* lf = std::memchr(p + at, '\n', n - at);
        const unsigned long next =
            lf ? static_cast<unsigned long>(static_cast<const char*>(lf) - p) + 1 : n;
        unsigned long contentEnd = next;
        if (lf) {
            --contentEnd;
            if (contentEnd > at && p[contentEnd - 1] == '\r') --contentEnd;
        }
        if (inMaskedValue && contentEnd > at && isBlank(p[at])) {
            unsigned long valueStart = at;
            while (valueStart < contentEnd && isBlank(p[valueStart])) ++valueStart;
            out.Append(p + at, valueStart - at);
            appendStars(out, contentEnd - valueStart);
        } else {
            inMaskedValue = false;
            const void* colon = std::memchr(p + at, ':', contentEnd - at);
            unsigned long nameEnd =
                colon ? static_cast<unsigned long>(static_cast<const char*>(colon) - p) : at;
            const unsigned long colonAt = nameEnd;
            while (nameEnd > at && isBlank(p[nameEnd - 1])) --nameEnd;
            if (colon && isMaskedName(Bytes::Use(p + at, static_cast<int>(nameEnd - at)))) {
                inMaskedValue = true;
                unsigned long valueStart = colonAt + 1;
                while (valueStart < contentEnd && isBlank(p[valueStart])) ++valueStart;
                if (valueStart < contentEnd) {
                    out.Append(p + at, nameEnd - at);
                    out << ": ";
                    appendStars(out, contentEnd - valueStart);
                } else {
                    out.Append(p + at, contentEnd - at);
                }
            } else {
                out.Append(p + at, contentEnd - at);
            }
        }
        out.Append(p + contentEnd, next - contentEnd);
        at = next;
    }
    return maskSdpKeys(out);
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Writer& writer) {
    return line << writer.write(true);
}

}  // namespace Sip
}  // namespace Ovra
