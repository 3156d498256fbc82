#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"
// The signals carry URIs by value: every receiver needs the whole class.
#include "ovra/msrp/msrp_uri.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {

namespace Incoming {
class MessagePtr;
}

// Reads the MSRP frames of one connection from the blocks its socket
// delivers, resuming at any byte. Headers end in signals; content streams
// to the frame's incoming message piece by piece and is never collected
// whole. The first syntax error kills the parser for good.
class Parser {
public:
    using UriRef = Core::Refcounting::SmartPtr<UriPtr>;
    using MessageRef = Core::Refcounting::SmartPtr<Incoming::MessagePtr>;

    // The start line and headers of one frame may not exceed this.
    static constexpr size_t kMaxHeaderBytes = 65536;
    // Content waiting beyond this is handed on at the end of a Consume.
    static constexpr size_t kContentPiece = 2048;

    enum Kind { OtherMethod = 0, Send = 1, Report = 2, Response = 3 };

    Parser();
    ~Parser();

    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // False once the parser is dead (now or earlier), else true.
    bool Consume(const Bytes& data);

    // From-Path, To-Path, Message-ID and the slot for the frame's message:
    // at the end of the headers of every request but a REPORT.
    Events::Signal4<UriRef, UriRef, Bytes, MessageRef&> sigGetMessageForId;
    // From-Path, To-Path, transaction id, status code, comment: queued, at
    // the end of the headers of every response.
    Events::Signal5<UriRef, UriRef, Bytes, int, Bytes> sigReceivedStatus;
    // A message was bound by its first chunk.
    Events::Signal1<MessageRef> sigAnnounceIncomingMessage;
    // Queued, once, on the syntax error that kills the parser.
    Events::Signal0 sigParsingError;

private:
    enum Phase { StartLine, ToPath, FromPath, Headers, EmptyLine, Content };
    enum Step { Continue, NeedMore, Failed };
    enum Candidate { NoEndline, Endline, Undecided };

    Step readLine();
    bool handleLine(const char* line, size_t length);
    bool readStartLine(const char* line, size_t length);
    // A path header value recognised before: a connection's frames repeat
    // their session's paths, so one known is compared byte for byte instead
    // of being checked against the grammar again.
    struct KnownPath {
        std::string value;
        size_t lastOffset = 0;
        size_t lastLength = 0;
    };
    bool readPath(const char* line, size_t length, const char* name, UriRef& path,
                  KnownPath& known);
    bool readHeader(const char* line, size_t length);
    bool readEndline(const char* line, size_t length);
    void endOfHeaders();
    Step readContent();
    // Whether "-------", the frame's id, a flag and CR LF stand at at.
    Candidate matchEndline(size_t at, char* flag, size_t* end) const;
    // The end-line at end is confirmed when an "M" or the end of the data
    // received follows it.
    bool confirmed(size_t end) const;
    void completeFrame(char flag, size_t contentEnd, bool missingCrLf, size_t frameEnd);
    void deliver(size_t from, size_t to);
    // Whether n more content bytes fit the frame's Byte-Range; the first
    // time they do not, the frame's message is refused.
    bool rangeHolds(size_t n);
    // Content that holds no end-line candidate passes straight from the
    // block to the message; false when the block needs the full reading.
    bool streamThrough(const Bytes& data);
    void deliverWaitingContent();
    bool headersTooLong(size_t moreBytes);
    void dropConsumedBytes();
    void clearFrame();
    bool fail();

    Phase m_State;
    int m_EndlineFlag;
    // A plain byte buffer: appending and dropping the front must not zero or
    // move what content streams through.
    std::string m_Buffer;
    // Start of the line being read, and how far it was searched for its LF.
    size_t m_Mark;
    size_t m_Resume;
    // The Byte-Range start, advanced by every piece handed on.
    int64_t m_ContentOffset;
    // The range could not hold the frame's content: the rest is dropped.
    bool m_RangeRefused;
    bool m_InContent;
    Bytes m_MessageId;
    Bytes m_TransactionId;
    int m_Kind;
    int m_StatusCode;
    int64_t m_TotalSize;
    Bytes m_Comment;
    UriRef m_FromPath;
    UriRef m_ToPath;
    KnownPath m_KnownFromPath;
    KnownPath m_KnownToPath;
    int m_FailureReport;
    int m_SuccessReport;
    Bytes m_ContentType;
    MessageRef m_Message;
    bool m_Alive;
    bool m_HasBody;
    // Bytes of the frame's start line and headers so far.
    size_t m_HeaderBytes;
    // Where the content not yet handed on begins.
    size_t m_ContentStart;
    // No content byte was handed on or dropped yet (the missing-CRLF case).
    bool m_AtContentBegin;
};

}  // namespace Msrp
}  // namespace Ovra
