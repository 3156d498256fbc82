// One pass over the bytes of an SDP body. Every function reads forward from
// the cursor and stops at the first byte the grammar does not allow there;
// nothing is ever read twice. A stop at the end of the text is an
// incomplete description, a stop anywhere else is an error at that byte.

#include <cstdint>
#include <memory>

#include "ovra/core/log.h"
#include "ovra/sdp/sdp_types.h"

OVRA_LOG_SOURCE("ovra/sdp/sdp_parser")

namespace Ovra {
namespace Sdp {

namespace {

// Each class is one bit, so a single table entry can hold a byte's membership in all of them, and
// a caller tests one class with one AND.
enum CharClass : unsigned char {
    kDigit = 1 << 0,
    kToken = 1 << 1,
    kVisible = 1 << 2,
    kPrintable = 1 << 3,
    kText = 1 << 4,
    kEmailSafe = 1 << 5,
    kBase64 = 1 << 6,
};

// The constructor is constexpr, so the table is filled at compile time. With 256 entries, indexing
// by an unsigned byte needs no range check.
struct ClassTable {
    unsigned char bits[256];
    constexpr ClassTable() : bits() {
        for (int c = 0; c < 256; ++c) {
            unsigned char b = 0;
            if (c >= '0' && c <= '9') b |= kDigit;
            // Tokens leave out '/', ':' and the space. The line readers rely on that: a token span
            // stops by itself at the ':' of "b=AS:128" or at the '/' of "RTP/AVP".
            if (c == 0x21 || (c >= 0x23 && c <= 0x27) || c == 0x2A || c == 0x2B || c == 0x2D ||
                c == 0x2E || (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) ||
                (c >= 0x5E && c <= 0x7E))
                b |= kToken;
            if (c >= 0x21 && c <= 0x7E) b |= kVisible;
            if (c >= 0x20 && c <= 0x7E) b |= kPrintable;
            if (c != 0 && c != '\n' && c != '\r') b |= kText;
            // Text without the brackets that delimit a comment or a number in a phone line, so
            // phoneLine leaves a name or comment as soon as one turns up.
            if (c != 0 && c != '\n' && c != '\r' && c != '(' && c != ')' && c != '<' && c != '>')
                b |= kEmailSafe;
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '+' || c == '/')
                b |= kBase64;
            bits[c] = b;
        }
    }
};

constexpr ClassTable kClasses;

constexpr uint64_t kLargestPort = 65535;

// Where a line type stands in the session part; types of equal rank follow
// each other, lower ranks may not follow higher ones.
enum SessionRank {
    kAfterName = 0,
    kAfterInformation,
    kAfterUri,
    kAfterEmail,
    kAfterPhone,
    kAfterConnection,
    kAfterBandwidth,
    kAfterTiming,  // a t= or r= line
    kAfterZone,
    kAfterKeys,
    kAfterAttribute,
};

// The same ordering scheme for the lines of one media section. It has no timing or zone rank
// because those lines belong to the session part.
enum MediaRank { kAfterMediaLine = 0, kAfterMediaInformation, kAfterMediaConnection,
                 kAfterMediaBandwidth, kAfterMediaKeys, kAfterMediaAttribute };

// Reads one text once: run() starts at the first byte and nothing rewinds the cursor. The pointers
// refer to the bytes of the given text, which must therefore outlive the parser. Timings and media
// sections are built up in m_Timing and m_Media and reach the message only when a flush appends
// them.
class Parser {
public:
    explicit Parser(const Bytes& text)
        : m_Begin(reinterpret_cast<const unsigned char*>(text.Ptr())),
          m_P(m_Begin),
          m_End(m_Begin + text.Length()) {}

    MessagePtr* run();

private:
    // The cursor.
    bool atEnd() const { return m_P == m_End; }
    bool is(unsigned char cls) const { return !atEnd() && (kClasses.bits[*m_P] & cls); }
    bool isByte(char c) const { return !atEnd() && *m_P == static_cast<unsigned char>(c); }
    bool expect(char c) {
        if (!isByte(c)) return false;
        ++m_P;
        return true;
    }
    // On a mismatch the cursor stays behind the part that matched, so the reported error position
    // is the first wrong byte, not the start of the word.
    bool expectLiteral(const char* s) {
        for (; *s; ++s)
            if (!expect(*s)) return false;
        return true;
    }
    // One or more bytes of the class; the text read.
    bool span(unsigned char cls, Bytes* out = nullptr) {
        const unsigned char* const start = m_P;
        // A local cursor: the member would be stored back at every byte.
        const unsigned char* p = start;
        while (p != m_End && (kClasses.bits[*p] & cls)) ++p;
        m_P = p;
        if (m_P == start) return false;
        // The text is copied out only after a non-empty match; on failure the caller's variable
        // keeps its old content.
        if (out) *out = Bytes(reinterpret_cast<const char*>(start), static_cast<int>(m_P - start));
        return true;
    }
    bool sp() { return expect(' '); }
    // Accepts "\n" and "\r\n". A '\r' without '\n' fails with the cursor already past the '\r'.
    bool eol() {
        if (expect('\n')) return true;
        return expect('\r') && expect('\n');
    }

    // Pieces of lines.
    bool number(uint64_t& value);
    bool time(uint64_t& value);
    bool typedTime(uint64_t& value);
    bool signedTypedTime(int64_t& value, bool allowNegative);
    bool unit(uint64_t& value);
    bool addressTypeAndAddress(AddrType::Type& type, Bytes& address);

    // Lines, from after "x=" to the end of their EOL.
    bool versionLine();
    bool originLine();
    bool connectionLine(Types::ConnectionInfo& connection);
    bool bandwidthLine(Types::Bandwidth& bandwidth);
    bool timingLine();
    bool repeatLine();
    bool zoneLine();
    bool keysLine(Types::EncryptionKeys& keys);
    bool attributeLine(Container::List<Types::Attribute>& list);
    bool phoneLine();
    bool mediaLine();
    bool sessionLine(char type);
    bool mediaSectionLine(char type);

    void flushTiming();
    void flushMedia();

    const unsigned char* m_Begin;
    const unsigned char* m_P;
    const unsigned char* m_End;
    MessagePtr* m_Message = nullptr;
    int m_SessionRank = kAfterName;
    int m_MediaRank = kAfterMediaLine;
    // Set by the first m= line and never cleared: from then on every line belongs to a media
    // section.
    bool m_InMedia = false;
    // True while m_Timing holds a t= line, with the r= lines read so far, that has not been
    // appended to the message.
    bool m_HasTiming = false;
    Types::Timing m_Timing;
    Types::Media m_Media;
};

// A number past 64 bits is refused: no field holds it.
bool Parser::number(uint64_t& value) {
    if (!is(kDigit)) return false;
    value = 0;
    while (is(kDigit)) {
        const unsigned digit = static_cast<unsigned>(*m_P++ - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With value
        // 1844674407370955161, digit 5 still passes and gives 2^64 - 1, while digit 6 lowers the
        // limit to 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// "0", or ten digits and more without a leading zero.
bool Parser::time(uint64_t& value) {
    // Takes just the one zero. For "05" this succeeds and leaves the '5', which the caller then
    // refuses because it expects a space or a line end.
    if (expect('0')) {
        value = 0;
        return true;
    }
    if (!is(kDigit)) return false;
    const unsigned char* start = m_P;
    return number(value) && m_P - start >= 10;
}

// The seconds of a typed time; false when they would not fit 64 bits.
bool Parser::unit(uint64_t& value) {
    // The unit letter is optional. At the end of the text, or before any other byte, the value
    // stays in seconds and the next step judges what follows.
    if (atEnd()) return true;
    uint64_t seconds = 1;
    switch (*m_P) {
    case 'd': seconds = 86400; break;
    case 'h': seconds = 3600; break;
    case 'm': seconds = 60; break;
    case 's': break;
    default: return true;
    }
    // Dividing first keeps the product within 64 bits. "7d" becomes 7 * 86400 = 604800.
    if (value > UINT64_MAX / seconds) return false;
    value *= seconds;
    ++m_P;
    return true;
}

bool Parser::typedTime(uint64_t& value) {
    return number(value) && unit(value);
}

// A typed time that a signed 64-bit field holds, with its sign.
bool Parser::signedTypedTime(int64_t& value, bool allowNegative) {
    const bool negative = allowNegative && expect('-');
    uint64_t amount;
    // The bound is checked before the casts, so neither the conversion nor the negation can
    // overflow. "-1h" gives -3600 when a sign is allowed; otherwise the '-' is left in place and
    // number() refuses it.
    if (!typedTime(amount) || amount > static_cast<uint64_t>(INT64_MAX)) return false;
    value = negative ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount);
    return true;
}

bool Parser::addressTypeAndAddress(AddrType::Type& type, Bytes& address) {
    if (!span(kToken) || !sp()) return false;  // the network type: any token
    const unsigned char* start = m_P;
    if (!span(kToken)) return false;
    // The length is compared first, so the three bytes are read only when the token has them.
    // Every token other than exactly "IP6" counts as IP4.
    type = (m_P - start == 3 && start[0] == 'I' && start[1] == 'P' && start[2] == '6') ? AddrType::IP6
                                                                                      : AddrType::IP4;
    return sp() && span(kVisible, &address);
}

bool Parser::versionLine() {
    uint64_t version;
    // The limit matches the 8-bit field, so the cast below loses nothing: 255 is accepted and 256
    // refused.
    if (!number(version) || version > UINT8_MAX || !eol()) return false;
    m_Message->setVersion(static_cast<uint8_t>(version));
    return true;
}

bool Parser::originLine() {
    Bytes user, address;
    uint64_t id, version;
    AddrType::Type type;
    if (!span(kVisible, &user) || !sp() || !number(id) || !sp() || !number(version) || !sp() ||
        !addressTypeAndAddress(type, address) || !eol())
        return false;
    // The message is written only after the whole line, including its end, has been accepted.
    m_Message->setUsername(user);
    m_Message->setSessionId(id);
    m_Message->setSessionVersion(version);
    m_Message->setAddressType(type);
    m_Message->setSessionAddress(address);
    return true;
}

bool Parser::connectionLine(Types::ConnectionInfo& connection) {
    AddrType::Type type;
    Bytes address;
    if (!addressTypeAndAddress(type, address) || !eol()) return false;
    // The target belongs to the message or to the open media section and is cleared first, so
    // nothing of an earlier c= line remains. When a media section has several, the last one
    // counts.
    connection = Types::ConnectionInfo();
    connection.setAddressType(type);
    connection.setNetworkAddress(address);
    return true;
}

bool Parser::bandwidthLine(Types::Bandwidth& bandwidth) {
    Bytes type;
    uint64_t value;
    if (!span(kToken, &type) || !expect(':') || !number(value) || !eol()) return false;
    bandwidth.setType(type);
    bandwidth.setValue(value);
    return true;
}

bool Parser::timingLine() {
    uint64_t start, stop;
    if (!time(start) || !sp() || !time(stop) || !eol()) return false;
    // The previous t= line must be appended, along with its repeats, before m_Timing is
    // overwritten; otherwise it would be lost.
    flushTiming();
    m_Timing = Types::Timing();
    m_Timing.setStartTime(start);
    m_Timing.setEndTime(stop);
    m_HasTiming = true;
    return true;
}

bool Parser::repeatLine() {
    if (isByte('0')) return false;  // the interval starts with 1 to 9
    Types::TimingRepeat repeat;
    uint64_t interval, duration;
    if (!typedTime(interval) || !sp() || !typedTime(duration)) return false;
    Container::List<long long> offsets;
    // At least one offset is required. If the text ends here, the loop runs once more and sp()
    // fails at the end, which run() reports as incomplete.
    do {
        int64_t offset;
        if (!sp() || !signedTypedTime(offset, false)) return false;
        offsets.Append(offset);
    } while (!isByte('\r') && !isByte('\n'));
    if (!eol()) return false;
    repeat.setInterval(interval);
    repeat.setDuration(duration);
    repeat.setOffset(offsets);
    // Goes to the t= line still held in m_Timing. This is why a timing is not appended to the
    // message as soon as its own line is read.
    m_Timing.Repeats().Append(repeat);
    return true;
}

bool Parser::zoneLine() {
    Container::List<Types::ZoneAdjustment> zones;
    for (;;) {
        uint64_t when;
        int64_t amount;
        if (!time(when) || !sp() || !signedTypedTime(amount, true)) return false;
        Types::ZoneAdjustment zone;
        zone.setOffset(when);
        zone.setAdjustment(amount);
        zones.Append(zone);
        // A space promises another pair, so a trailing space before the line end is refused by
        // time() in the next round.
        if (!sp()) break;
    }
    if (!eol()) return false;
    flushTiming();
    m_Message->setZoneAdjustments(zones);
    return true;
}

// The first letter settles which of the four forms can match, so no form has to be retried. The
// stored value runs from that letter up to the line end and includes the "clear:", "uri:" or
// "base64:" prefix.
bool Parser::keysLine(Types::EncryptionKeys& keys) {
    const unsigned char* start = m_P;
    if (isByte('p')) {
        if (!expectLiteral("prompt")) return false;
    } else if (isByte('c')) {
        if (!expectLiteral("clear:") || !span(kText)) return false;
    } else if (isByte('u')) {
        if (!expectLiteral("uri:") || !span(kVisible)) return false;
    } else if (isByte('b')) {
        if (!expectLiteral("base64:")) return false;
        unsigned int count = 0;
        while (is(kBase64)) ++m_P, ++count;
        // Padding fills the last group of four: 6 characters leave 2 and need "==", 7 leave 3 and
        // need "=", 8 need none. A remainder of 1 cannot occur in base64.
        const unsigned int rest = count % 4;
        if (rest == 2 && !(expect('=') && expect('='))) return false;
        if (rest == 3 && !expect('=')) return false;
        if (rest == 1) return false;
    } else {
        return false;
    }
    const unsigned char* stop = m_P;
    if (!eol()) return false;
    keys.setValue(Bytes(reinterpret_cast<const char*>(start), static_cast<int>(stop - start)));
    return true;
}

bool Parser::attributeLine(Container::List<Types::Attribute>& list) {
    Bytes field, value;
    if (!span(kToken, &field)) return false;
    // Splits at the first colon only, as later ones are ordinary text: "rtpmap:0 PCMU/8000" gives
    // the field "rtpmap" and the value "0 PCMU/8000". Without a colon the value stays empty, but a
    // colon with nothing after it is refused.
    if (expect(':') && !span(kText, &value)) return false;
    if (!eol()) return false;
    list.Append(Types::Attribute(field, value));
    return true;
}

// The three forms run side by side, since a phone number also reads as the
// start of a "name <phone>" text; each bit is one state of the combined
// machine.
bool Parser::phoneLine() {
    enum : unsigned {
        kStart = 1 << 0,       // phone first: before "+" or the first digit
        kPlus = 1 << 1,        // after "+"
        kFirstDigit = 1 << 2,  // after the first digit
        kNumber = 1 << 3,      // a whole phone number (may end here)
        kComment = 1 << 4,     // after "(" and inside the comment
        kCommentText = 1 << 5,
        kClosed = 1 << 6,      // after ")" (may end here)
        kName = 1 << 7,        // inside the name of "name <phone>"
        kAnglePlus = 1 << 8,   // after "<": before "+" or the first digit
        kAngleDigit = 1 << 9,  // after "<+" or "<" and "+"
        kAngleFirst = 1 << 10, // after the first digit inside "<>"
        kAngleNumber = 1 << 11,
        kDone = 1 << 12,       // after ">" (may end here)
        kNameStart = 1 << 13,  // before the name
    };
    const unsigned char* start = m_P;
    // Both readings start out alive. For "+1 (x)" the number path goes kPlus, kFirstDigit,
    // kNumber, kComment, kCommentText, kClosed, while the name path dies at '('.
    unsigned states = kStart | kNameStart;
    while (!atEnd() && *m_P != '\r' && *m_P != '\n') {
        const unsigned char c = *m_P;
        const bool digit = c >= '0' && c <= '9';
        const bool numberChar = digit || c == ' ' || c == '-';
        const bool safe = kClasses.bits[c] & kEmailSafe;
        // Rebuilt from nothing for each byte, so a state survives only if a rule below carries it
        // on. When none does, the line is refused with the cursor still on the offending byte.
        unsigned next = 0;
        if ((states & kStart) && c == '+') next |= kPlus;
        if ((states & (kStart | kPlus)) && digit) next |= kFirstDigit;
        if ((states & (kFirstDigit | kNumber)) && numberChar) next |= kNumber;
        if ((states & kNumber) && c == '(') next |= kComment;
        if ((states & (kComment | kCommentText)) && safe) next |= kCommentText;
        if ((states & kCommentText) && c == ')') next |= kClosed;
        if ((states & (kNameStart | kName)) && safe) next |= kName;
        if ((states & kName) && c == '<') next |= kAnglePlus;
        if ((states & kAnglePlus) && c == '+') next |= kAngleDigit;
        if ((states & (kAnglePlus | kAngleDigit)) && digit) next |= kAngleFirst;
        if ((states & (kAngleFirst | kAngleNumber)) && numberChar) next |= kAngleNumber;
        if ((states & kAngleNumber) && c == '>') next |= kDone;
        if (!next) return false;
        states = next;
        ++m_P;
    }
    // A name alone is no phone line, and neither is a single digit: kNumber needs at least one
    // more character after the first digit.
    if (!(states & (kNumber | kClosed | kDone))) return false;
    const unsigned char* stop = m_P;
    if (!eol()) return false;
    m_Message->PhoneNumbers().Append(
        Bytes(reinterpret_cast<const char*>(start), static_cast<int>(stop - start)));
    return true;
}

bool Parser::mediaLine() {
    Bytes type, protocol, format;
    // The count stays 1 when the port has no "/count" behind it.
    uint64_t port, count = 1;
    if (!span(kToken, &type) || !sp() || !number(port)) return false;
    if (expect('/')) {
        if (isByte('0') || !number(count)) return false;
    }
    // A port or a port count that does not fit 16 bits names no port.
    if (port > kLargestPort || count > kLargestPort) return false;
    if (!sp()) return false;
    const unsigned char* start = m_P;
    // The protocol is one or more tokens joined by '/', kept as one text, such as "RTP/SAVP".
    if (!span(kToken)) return false;
    while (expect('/'))
        if (!span(kToken)) return false;
    protocol = Bytes(reinterpret_cast<const char*>(start), static_cast<int>(m_P - start));
    Container::List<Bytes> formats;
    do {
        if (!sp() || !span(kToken, &format)) return false;
        formats.Append(format);
    } while (!isByte('\r') && !isByte('\n'));
    if (!eol()) return false;
    // The first m= line ends the session part, so a timing still held back is appended here. For
    // later m= lines this does nothing.
    flushTiming();
    // Stores the section before this one and must run before m_Media is replaced. At the first m=
    // line m_InMedia is still false, so no empty section is appended.
    flushMedia();
    m_Media = Types::Media();
    m_Media.setType(type);
    m_Media.setPort(static_cast<uint16_t>(port));
    m_Media.setNumberOfPorts(static_cast<uint16_t>(count));
    m_Media.setProtocol(protocol);
    m_Media.setFormats(formats);
    m_InMedia = true;
    return true;
}

// May be called at every point that could end the timings: once the flag is cleared, further calls
// do nothing until the next t= line.
void Parser::flushTiming() {
    if (!m_HasTiming) return;
    m_Message->Timing().Append(m_Timing);
    m_HasTiming = false;
}

// Unlike flushTiming, this clears no flag, so a second call would append the same section twice.
// It is called once per section: by the next m= line, or by run() at the end.
void Parser::flushMedia() {
    if (!m_InMedia) return;
    m_Message->Medias().Append(m_Media);
}

// A line of the session part after s=, from its "=" on.
bool Parser::sessionLine(char type) {
    int rank;
    switch (type) {
    case 'i': rank = kAfterInformation; break;
    case 'u': rank = kAfterUri; break;
    case 'e': rank = kAfterEmail; break;
    case 'p': rank = kAfterPhone; break;
    case 'c': rank = kAfterConnection; break;
    case 'b': rank = kAfterBandwidth; break;
    case 't': rank = kAfterTiming; break;
    case 'r': rank = kAfterTiming; break;
    case 'z': rank = kAfterZone; break;
    case 'k': rank = kAfterKeys; break;
    case 'a': rank = kAfterAttribute; break;
    default: return false;
    }
    const bool repeatable = type == 'e' || type == 'p' || type == 'b' || type == 't' || type == 'a';
    // A line must move forward in rank, or repeat a type that may occur more than once. After e=
    // (rank 3) another e= or a p= (rank 4) is accepted, but a u= (rank 2) is not.
    bool allowed = rank > m_SessionRank || (repeatable && rank == m_SessionRank);
    // r= shares its rank with t=, so it is allowed after a t= or another r= and nowhere else.
    if (type == 'r') allowed = m_SessionRank == kAfterTiming;
    // z=, k= and a= come after the timings, which are not optional.
    if (rank > kAfterTiming && m_SessionRank < kAfterTiming) allowed = false;
    if (!allowed) return false;
    // Up to here the cursor stands on the type letter, so a line of unknown type or in the wrong
    // place is reported at that letter.
    ++m_P;
    if (!expect('=')) return false;
    m_SessionRank = rank;
    switch (type) {
    case 'i': {
        Bytes text;
        if (!span(kText, &text) || !eol()) return false;
        m_Message->setSessionInformation(text);
        return true;
    }
    case 'u': {
        Bytes uri;
        if (!span(kVisible, &uri) || !eol()) return false;
        m_Message->setUri(uri);
        return true;
    }
    case 'e': {
        Bytes email;
        if (!span(kPrintable, &email) || !eol()) return false;
        m_Message->EmailAddresses().Append(email);
        return true;
    }
    case 'p': return phoneLine();
    case 'c': return connectionLine(m_Message->getConnectionInfo());
    case 'b': {
        Types::Bandwidth bandwidth;
        if (!bandwidthLine(bandwidth)) return false;
        m_Message->setBandwidth(bandwidth);
        return true;
    }
    case 't': return timingLine();
    case 'r': return repeatLine();
    case 'z': return zoneLine();
    case 'k': {
        Types::EncryptionKeys keys;
        if (!keysLine(keys)) return false;
        flushTiming();
        m_Message->setEncryptionKeys(keys);
        return true;
    }
    default: {
        // Only 'a' gets here, as the first switch has turned away every unknown type. The flush
        // has an effect only when no z= or k= line came between the timings and this attribute.
        flushTiming();
        return attributeLine(m_Message->Attributes());
    }
    }
}

// A line of a media section after its m= line, from its type letter on.
bool Parser::mediaSectionLine(char type) {
    int rank;
    switch (type) {
    case 'i': rank = kAfterMediaInformation; break;
    case 'c': rank = kAfterMediaConnection; break;
    case 'b': rank = kAfterMediaBandwidth; break;
    case 'k': rank = kAfterMediaKeys; break;
    case 'a': rank = kAfterMediaAttribute; break;
    default: return false;
    }
    // Here c= may repeat, which the session part does not allow.
    const bool repeatable = type == 'c' || type == 'b' || type == 'a';
    if (!(rank > m_MediaRank || (repeatable && rank == m_MediaRank))) return false;
    ++m_P;
    if (!expect('=')) return false;
    m_MediaRank = rank;
    switch (type) {
    case 'i': {
        Bytes text;
        if (!span(kText, &text) || !eol()) return false;
        m_Media.setInformation(text);
        return true;
    }
    case 'c': return connectionLine(m_Media.getConnectionInfo());
    case 'b': {
        Types::Bandwidth bandwidth;
        if (!bandwidthLine(bandwidth)) return false;
        m_Media.setBandwidth(bandwidth);
        return true;
    }
    case 'k': {
        Types::EncryptionKeys keys;
        if (!keysLine(keys)) return false;
        m_Media.setEncryptionKeys(keys);
        return true;
    }
    default: return attributeLine(m_Media.Attributes());
    }
}

MessagePtr* Parser::run() {
    std::unique_ptr<MessagePtr> holder(MessagePtr::Initialize());  // dropped on refusal
    m_Message = holder.get();
    Bytes name;
    // The && chain fixes the order v=, o=, s= and stops at the first failure, leaving the cursor
    // where it happened.
    bool ok = expectLiteral("v=") && versionLine() && expectLiteral("o=") && originLine() &&
              expectLiteral("s=") && span(kText, &name) && eol();
    if (ok) m_Message->setSessionName(name);
    // Every round either consumes at least the type letter or clears ok, so the loop ends.
    while (ok && !atEnd()) {
        const char type = static_cast<char>(*m_P);
        if (type == 'm') {
            // The first section needs a t= line before it; later ones may follow directly, as that
            // was checked for the first.
            ok = (m_InMedia || m_SessionRank >= kAfterTiming) && expectLiteral("m=") && mediaLine();
            m_MediaRank = kAfterMediaLine;
        } else {
            ok = m_InMedia ? mediaSectionLine(type) : sessionLine(type);
        }
    }
    if (ok && !m_InMedia && m_SessionRank < kAfterTiming) ok = false;  // ended before t=
    if (!ok) {
        // The cursor alone tells the two cases apart, because no reader moves it back after a
        // failure.
        if (atEnd())
            OVRA_ERROR << "SDP message is incomplete";
        else
            OVRA_ERROR << "SDP Parsing error at " << static_cast<unsigned long>(m_P - m_Begin);
        return nullptr;
    }
    // Picks up what no later line has flushed: a timing that ends the text, or the last media
    // section.
    flushTiming();
    flushMedia();
    // From here on the caller owns the message.
    return holder.release();
}

}  // namespace

// Returns null for a refused text. The temporary parser lives only for this expression, during
// which the caller's text stays valid.
MessagePtr* MessagePtr::Parse(const Bytes& text) {
    return Parser(text).run();
}

}  // namespace Sdp
}  // namespace Ovra
