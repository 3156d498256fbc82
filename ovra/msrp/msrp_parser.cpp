#include "ovra/msrp/msrp_parser.h"

#include <cstdint>
#include <cstring>

#include "ovra/core/log.h"
#include "ovra/core/memory.h"
#include "ovra/msrp/frame_syntax.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/msrp/msrp_uri_fields.h"

OVRA_LOG_SOURCE("msrp_parser")

namespace Ovra {
namespace Msrp {

namespace {

constexpr char kEndlineDashes[] = "-------";
constexpr size_t kDashes = 7;
// CR LF in front of an end-line and the dashes: what the content search looks for.
constexpr char kEndlineStart[] = "\r\n-------";
constexpr size_t kEndlineStartLength = 9;
// The longest line that may still be an end-line: dashes, 32 id characters,
// the flag and CR LF.
constexpr size_t kLongestEndline = kDashes + 32 + 1 + 2;
// The answer to a chunk whose Byte-Range cannot hold its content.
constexpr int kBadRequest = 400;

bool equalsIgnoringCase(const char* p, size_t n, const char* word) {
    if (std::strlen(word) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z') w = static_cast<char>(w - 'A' + 'a');
        if (c != w) return false;
    }
    return true;
}

// The first CR LF and dashes in [p, p + n), whole; null when none. Content
// is skipped by CR, which most content lacks or holds seldom.
const char* findEndlineStart(const char* p, size_t n) {
    const char* end = p + n;
    while (n >= kEndlineStartLength) {
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', n - (kEndlineStartLength - 1)));
        if (!cr) return nullptr;
        if (std::memcmp(cr + 1, kEndlineStart + 1, kEndlineStartLength - 1) == 0) return cr;
        p = cr + 1;
        n = static_cast<size_t>(end - p);
    }
    return nullptr;
}

bool isFlag(char c) {
    return c == '$' || c == '+' || c == '#';
}

int flagNumber(char flag) {
    return flag == '#' ? 1 : flag == '+' ? 2 : 3;
}

Bytes copy(const char* p, size_t n) {
    return Bytes::Copy(p, static_cast<int>(n));
}

// Content pieces: one pass over the bytes, into memory that is not zeroed
// first.
Bytes joinedPiece(const char* a, size_t na, const char* b, size_t nb) {
    if (na + nb == 0) return Bytes();
    char* p = static_cast<char*>(ovra_malloc(na + nb + 1));
    if (!p) return Bytes();
    if (na) std::memcpy(p, a, na);
    if (nb) std::memcpy(p + na, b, nb);
    p[na + nb] = 0;
    return Bytes::Adopt(p, static_cast<int>(na + nb));
}

}  // namespace

Parser::Parser()
    : m_State(StartLine),
      m_EndlineFlag(0),
      m_Mark(0),
      m_Resume(0),
      m_ContentOffset(0),
      m_RangeRefused(false),
      m_InContent(false),
      m_Kind(OtherMethod),
      m_StatusCode(0),
      m_TotalSize(0),
      m_FailureReport(1),
      m_SuccessReport(0),
      m_Alive(true),
      m_HasBody(false),
      m_HeaderBytes(0),
      m_ContentStart(0),
      m_AtContentBegin(false) {}

Parser::~Parser() = default;

bool Parser::Consume(const Bytes& data) {
    if (!m_Alive) return false;
    if (m_State == Content && streamThrough(data)) return true;
    if (!data.isEmpty()) m_Buffer.append(data.Ptr(), data.Length());
    for (;;) {
        const Step step = m_State == Content ? readContent() : readLine();
        if (step == Failed) return fail();
        if (step == NeedMore) break;
    }
    if (m_State == Content) {
        deliverWaitingContent();
    } else if (m_State != EmptyLine) {
        // A line this long is no end-line: it counts as header.
        const size_t partial = m_Buffer.size() - m_Mark;
        if (partial > kLongestEndline && headersTooLong(partial)) return fail();
    }
    dropConsumedBytes();
    return true;
}

Parser::Step Parser::readLine() {
    const char* base = m_Buffer.data();
    const size_t length = m_Buffer.size();
    if (m_Mark >= length) return NeedMore;
    if (m_State == EmptyLine) {
        // Only CR LF may follow a Content-Type: refuse anything else at once.
        if (base[m_Mark] != '\r' || (length > m_Mark + 1 && base[m_Mark + 1] != '\n'))
            return Failed;
    }
    const void* lf = std::memchr(base + m_Resume, '\n', length - m_Resume);
    if (!lf) {
        m_Resume = length;
        return NeedMore;
    }
    const size_t lfAt = static_cast<size_t>(static_cast<const char*>(lf) - base);
    if (lfAt == m_Mark || base[lfAt - 1] != '\r') return Failed;  // a bare LF
    const size_t lineEnd = lfAt + 1;
    const size_t lineStart = m_Mark;
    m_Mark = m_Resume = lineEnd;
    if (!handleLine(base + lineStart, lfAt - 1 - lineStart)) return Failed;
    return Continue;
}

bool Parser::handleLine(const char* line, size_t length) {
    const size_t lineBytes = length + 2;
    switch (m_State) {
        case StartLine:
            if (headersTooLong(lineBytes)) return false;
            m_HeaderBytes += lineBytes;
            if (!readStartLine(line, length)) return false;
            m_State = ToPath;
            return true;
        case ToPath:
            if (headersTooLong(lineBytes)) return false;
            m_HeaderBytes += lineBytes;
            if (!readPath(line, length, "To-Path", m_ToPath, m_KnownToPath)) return false;
            m_State = FromPath;
            return true;
        case FromPath:
            if (headersTooLong(lineBytes)) return false;
            m_HeaderBytes += lineBytes;
            if (!readPath(line, length, "From-Path", m_FromPath, m_KnownFromPath)) return false;
            m_State = Headers;
            return true;
        case Headers:
            if (length >= kDashes && std::memcmp(line, kEndlineDashes, kDashes) == 0)
                return readEndline(line, length);
            if (headersTooLong(lineBytes)) return false;
            m_HeaderBytes += lineBytes;
            return readHeader(line, length);
        case EmptyLine:
            if (length != 0) return false;
            m_State = Content;
            m_InContent = true;
            m_HasBody = true;
            m_AtContentBegin = true;
            m_ContentStart = m_Mark;
            return true;
        case Content:
            break;
    }
    return false;
}

bool Parser::readStartLine(const char* line, size_t length) {
    if (length < 5 || std::memcmp(line, "MSRP ", 5) != 0) return false;
    const char* id = line + 5;
    const char* end = line + length;
    const char* blank = static_cast<const char*>(std::memchr(id, ' ', end - id));
    if (!blank || !Syntax::isIdent(id, blank - id)) return false;
    m_TransactionId = copy(id, blank - id);
    const char* rest = blank + 1;
    const size_t restLength = static_cast<size_t>(end - rest);
    if (Syntax::isMethod(rest, restLength)) {
        if (restLength == 4 && std::memcmp(rest, "SEND", 4) == 0)
            m_Kind = Send;
        else if (restLength == 6 && std::memcmp(rest, "REPORT", 6) == 0)
            m_Kind = Report;
        else
            m_Kind = OtherMethod;
        return true;
    }
    int64_t code;
    if (restLength < 3 || !Syntax::readNumber(rest, 3, &code)) return false;
    if (restLength > 3 && (rest[3] != ' ' || !Syntax::isUtf8Text(rest + 4, restLength - 4)))
        return false;
    m_Kind = Response;
    m_StatusCode = static_cast<int>(code);
    return true;
}

bool Parser::readPath(const char* line, size_t length, const char* name, UriRef& path,
                      KnownPath& known) {
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    if (!colon || !equalsIgnoringCase(line, colon - line, name)) return false;
    const char* value = colon + 2;
    const char* end = line + length;
    if (value > end || colon[1] != ' ') return false;
    const size_t valueLength = static_cast<size_t>(end - value);
    const char* last;
    size_t lastLength;
    if (known.value.size() == valueLength && valueLength > 0 &&
        std::memcmp(known.value.data(), value, valueLength) == 0) {
        last = value + known.lastOffset;
        lastLength = known.lastLength;
    } else {
        if (!Syntax::isPathList(value, valueLength, &last, &lastLength)) return false;
        known.value.assign(value, valueLength);
        known.lastOffset = static_cast<size_t>(last - value);
        known.lastLength = lastLength;
    }
    path = new UriPtr;
    Detail::readUriFields(last, lastLength, *path.Raw());
    return true;
}

bool Parser::readHeader(const char* line, size_t length) {
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    const char* end = line + length;
    if (!colon || !Syntax::isHeaderName(line, colon - line)) return false;
    if (colon + 1 >= end || colon[1] != ' ') return false;
    const char* value = colon + 2;
    const size_t valueLength = static_cast<size_t>(end - value);
    if (!Syntax::isUtf8Text(value, valueLength)) return false;

    // A recognised header whose value does not fit its rule is ignored.
    const size_t nameLength = static_cast<size_t>(colon - line);
    if (equalsIgnoringCase(line, nameLength, "Message-ID")) {
        if (Syntax::isIdent(value, valueLength)) m_MessageId = copy(value, valueLength);
    } else if (equalsIgnoringCase(line, nameLength, "Byte-Range")) {
        Syntax::ByteRange range;
        if (Syntax::readByteRange(value, valueLength, &range)) {
            m_ContentOffset = range.start;
            m_TotalSize = range.total;
        }
    } else if (equalsIgnoringCase(line, nameLength, "Failure-Report")) {
        const int mode = Syntax::readReportMode(value, valueLength, true);
        if (mode >= 0) m_FailureReport = mode;
    } else if (equalsIgnoringCase(line, nameLength, "Success-Report")) {
        const int mode = Syntax::readReportMode(value, valueLength, false);
        if (mode >= 0) m_SuccessReport = mode;
    } else if (equalsIgnoringCase(line, nameLength, "Status")) {
        Syntax::Status status;
        if (Syntax::readStatusHeader(value, valueLength, &status)) {
            m_StatusCode = status.code;
            m_Comment = copy(status.comment, status.commentLength);
        }
    } else if (equalsIgnoringCase(line, nameLength, "Content-Type")) {
        if (Syntax::isMediaType(value, valueLength)) {
            // A response never has a body.
            if (m_Kind == Response) return false;
            m_ContentType = copy(value, valueLength);
            endOfHeaders();
            m_State = EmptyLine;
        }
    }
    return true;
}

bool Parser::readEndline(const char* line, size_t length) {
    const size_t idLength = m_TransactionId.Length();
    if (length != kDashes + idLength + 1 ||
        std::memcmp(line + kDashes, m_TransactionId.Ptr(), idLength) != 0 ||
        !isFlag(line[length - 1]))
        return false;
    endOfHeaders();
    completeFrame(line[length - 1], 0, false, m_Mark);
    return true;
}

void Parser::endOfHeaders() {
    if (m_Kind == Report) return;  // incoming REPORTs are read and discarded
    if (m_Kind == Response) {
        sigReceivedStatus(m_FromPath, m_ToPath, m_TransactionId, m_StatusCode, m_Comment,
                          Events::CallQueued);
        return;
    }
    MessageRef message;
    sigGetMessageForId(m_FromPath, m_ToPath, m_MessageId, message, Events::CallDirect);
    m_Message = message;
    if (m_Message.isNull() || m_Message->m_State != Incoming::MessagePtr::New) return;
    // The first chunk binds the message; later ones leave it as it is.
    m_Message->m_FromPath = m_FromPath;
    m_Message->m_ToPath = m_ToPath;
    m_Message->m_State = Incoming::MessagePtr::Receiving;
    m_Message->setTotalSize(m_TotalSize);
    m_Message->m_ContentType = m_ContentType;
    m_Message->m_FailureReport = m_FailureReport;
    m_Message->m_SuccessReport = m_SuccessReport;
    sigAnnounceIncomingMessage(m_Message, Events::CallDirect);
}

Parser::Step Parser::readContent() {
    const char* base = m_Buffer.data();
    const size_t length = m_Buffer.size();
    char flag;
    size_t frameEnd;
    if (m_AtContentBegin && m_Resume == m_ContentStart) {
        // The end-line right after the empty line, without the CR LF that
        // should end the empty content.
        switch (matchEndline(m_ContentStart, &flag, &frameEnd)) {
            case Undecided:
                return NeedMore;
            case Endline:
                if (confirmed(frameEnd)) {
                    completeFrame(flag, m_ContentStart, true, frameEnd);
                    return Continue;
                }
                break;
            case NoEndline:
                break;
        }
    }
    size_t from = m_Resume;
    for (;;) {
        const char* hit = from < length ? findEndlineStart(base + from, length - from) : nullptr;
        if (!hit) {
            // A candidate may begin in the last bytes: search them again.
            const size_t again =
                length > kEndlineStartLength - 1 ? length - (kEndlineStartLength - 1) : 0;
            m_Resume = again > from ? again : from;
            if (m_Resume < m_ContentStart) m_Resume = m_ContentStart;
            return NeedMore;
        }
        const size_t crlf = static_cast<size_t>(hit - base);
        switch (matchEndline(crlf + 2, &flag, &frameEnd)) {
            case Undecided:
                m_Resume = crlf;
                return NeedMore;
            case Endline:
                if (confirmed(frameEnd)) {
                    completeFrame(flag, crlf, false, frameEnd);
                    return Continue;
                }
                break;
            case NoEndline:
                break;
        }
        from = crlf + 1;
    }
}

Parser::Candidate Parser::matchEndline(size_t at, char* flag, size_t* end) const {
    const char* base = m_Buffer.data();
    const size_t length = m_Buffer.size();
    const size_t idLength = m_TransactionId.Length();
    const size_t full = kDashes + idLength + 3;
    const size_t available = length > at ? length - at : 0;
    // Compare what has arrived of the dashes and the id.
    const size_t prefix = kDashes + idLength;
    const size_t compare = available < prefix ? available : prefix;
    const size_t dashes = compare < kDashes ? compare : kDashes;
    if (std::memcmp(base + at, kEndlineDashes, dashes) != 0) return NoEndline;
    if (compare > kDashes &&
        std::memcmp(base + at + kDashes, m_TransactionId.Ptr(), compare - kDashes) != 0)
        return NoEndline;
    if (available < full) {
        if (available > prefix && !isFlag(base[at + prefix])) return NoEndline;
        if (available > prefix + 1 && base[at + prefix + 1] != '\r') return NoEndline;
        return Undecided;
    }
    if (!isFlag(base[at + prefix]) || base[at + prefix + 1] != '\r' ||
        base[at + prefix + 2] != '\n')
        return NoEndline;
    *flag = base[at + prefix];
    *end = at + full;
    return Endline;
}

bool Parser::confirmed(size_t end) const {
    return end == m_Buffer.size() || m_Buffer.data()[end] == 'M';
}

void Parser::completeFrame(char flag, size_t contentEnd, bool missingCrLf, size_t frameEnd) {
    m_EndlineFlag = flagNumber(flag);
    // A range too short for the rest of the content is answered as refused.
    if (m_HasBody && !missingCrLf) rangeHolds(contentEnd - m_ContentStart);
    // The chunk's last content goes to its message before the chunk is
    // answered, however much of it came on earlier.
    if (m_HasBody) {
        if (missingCrLf)
            OVRA_WARN << "Working around missing CRLF bug, please read the RFC !!!";
        else
            deliver(m_ContentStart, contentEnd);
    }
    if (!m_Message.isNull()) m_Message->chunkReceived(m_TransactionId);
    // The message may go with the frame: keep it for its last call.
    const MessageRef message = m_Message;
    if (!message.isNull()) {
        if (flag == '$')
            message->Done();
        else if (flag == '#')
            message->abortMessage();
    }
    clearFrame();
    m_State = StartLine;
    m_Mark = m_Resume = frameEnd;
}

bool Parser::rangeHolds(size_t n) {
    // Byte numbers are signed 64-bit: the byte after the content must still
    // have one.
    if (!m_RangeRefused && n > static_cast<uint64_t>(INT64_MAX - m_ContentOffset)) {
        OVRA_WARN << "Byte-Range from " << m_ContentOffset << " cannot hold " << n
                  << " more bytes, message refused";
        m_RangeRefused = true;
        if (!m_Message.isNull()) m_Message->reject(kBadRequest);
    }
    return !m_RangeRefused;
}

void Parser::deliver(size_t from, size_t to) {
    const size_t n = to - from;
    if (rangeHolds(n)) {
        if (!m_Message.isNull())
            m_Message->setContent(m_ContentOffset,
                                  joinedPiece(m_Buffer.data() + from, n, nullptr, 0));
        m_ContentOffset += static_cast<int64_t>(n);
    }
    m_ContentStart = to;
    m_AtContentBegin = false;
}

bool Parser::streamThrough(const Bytes& data) {
    const size_t tail = m_TransactionId.Length() + 12;
    const size_t held = m_Buffer.size() - m_ContentStart;
    const size_t n = data.Length();
    if (m_AtContentBegin || held > tail || n <= tail + kContentPiece) return false;
    // No candidate may begin in the held bytes or anywhere in the block.
    char seam[64];
    const size_t seamLength = held + kEndlineStartLength - 1;
    std::memcpy(seam, m_Buffer.data() + m_ContentStart, held);
    std::memcpy(seam + held, data.Ptr(), kEndlineStartLength - 1);
    if (findEndlineStart(seam, seamLength) || findEndlineStart(data.Ptr(), n)) return false;

    // Without a CR in its last bytes no candidate begins there either: the
    // whole block is content, and goes on as it is when nothing was held.
    const char* last = data.Ptr() + n - (kEndlineStartLength - 1);
    if (!std::memchr(last, '\r', kEndlineStartLength - 1)) {
        if (rangeHolds(held + n)) {
            if (!m_Message.isNull())
                m_Message->setContent(m_ContentOffset,
                                      held == 0 ? data
                                                : joinedPiece(m_Buffer.data() + m_ContentStart,
                                                              held, data.Ptr(), n));
            m_ContentOffset += static_cast<int64_t>(held + n);
        }
        m_Buffer.clear();
        m_ContentStart = m_Mark = m_Resume = 0;
        return true;
    }
    // All but the tail is content; the tail stays for the next block.
    const size_t pieceLength = n - tail;
    if (rangeHolds(held + pieceLength)) {
        if (!m_Message.isNull())
            m_Message->setContent(m_ContentOffset, joinedPiece(m_Buffer.data() + m_ContentStart,
                                                               held, data.Ptr(), pieceLength));
        m_ContentOffset += static_cast<int64_t>(held + pieceLength);
    }
    m_Buffer.assign(data.Ptr() + pieceLength, tail);
    m_ContentStart = 0;
    m_Mark = 0;
    // A candidate can only begin in the last bytes, which the next search
    // reads again.
    m_Resume = tail - (kEndlineStartLength - 1);
    return true;
}

void Parser::deliverWaitingContent() {
    const size_t length = m_Buffer.size();
    // Room for CR LF and a whole end-line stays behind.
    const size_t tail = m_TransactionId.Length() + 12;
    if (length < m_ContentStart + tail + kContentPiece + 1) return;
    deliver(m_ContentStart, length - tail);
    if (m_Resume < m_ContentStart) m_Resume = m_ContentStart;
}

bool Parser::headersTooLong(size_t moreBytes) {
    if (m_HeaderBytes + moreBytes <= kMaxHeaderBytes) return false;
    OVRA_ERROR << "MSRP frame header too long";
    return true;
}

void Parser::dropConsumedBytes() {
    const size_t keep = m_State == Content ? m_ContentStart : m_Mark;
    if (keep == 0) return;
    m_Buffer.erase(0, keep);
    m_Mark -= m_Mark >= keep ? keep : m_Mark;
    m_Resume -= m_Resume >= keep ? keep : m_Resume;
    m_ContentStart -= m_ContentStart >= keep ? keep : m_ContentStart;
}

void Parser::clearFrame() {
    m_EndlineFlag = 0;
    m_ContentOffset = 0;
    m_RangeRefused = false;
    m_InContent = false;
    m_MessageId = Bytes();
    m_TransactionId = Bytes();
    m_Kind = OtherMethod;
    m_StatusCode = 0;
    m_TotalSize = 0;
    m_Comment = Bytes();
    m_FromPath = UriRef();
    m_ToPath = UriRef();
    m_FailureReport = 1;
    m_SuccessReport = 0;
    m_ContentType = Bytes();
    m_Message = MessageRef();
    m_HasBody = false;
    m_HeaderBytes = 0;
    m_AtContentBegin = false;
}

bool Parser::fail() {
    m_Alive = false;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_Message = MessageRef();
    sigParsingError(Events::CallQueued);
    return false;
}

}  // namespace Msrp
}  // namespace Ovra
