#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"
#include "ovra/sip/params.h"
#include "ovra/sip/sipmes.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

// What a parse failure reports; nothing emits it yet.
struct ParseError {
    Bytes text;
};

// Turns the bytes of one connection or datagram socket into requests and
// responses. Consume may be fed any split of the stream: the header machine
// keeps its place between calls, and a message is handed on as soon as its
// empty line and its whole body have arrived.
class Parser {
public:
    // keep: a complete message stays in the parser until Reset instead of
    // being emitted; one message per Reset.
    explicit Parser(bool keep = false);
    ~Parser();

    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Appends the bytes and parses as far as they go. False when they cannot
    // be SIP; the parser then stays failed until Reset.
    bool Consume(const Bytes& data);
    // One whole datagram, which carries one message: without Content-Length
    // the rest of the datagram is the body, bytes after the message are
    // dropped, and a datagram that ends inside its message fails. Starts
    // from a reset parser.
    bool ConsumeDatagram(const Bytes& datagram);
    void Reset();

    // In keep mode, the message parsed since the last Reset (else null).
    MessagePtr* keptMessage() const;
    // The first problem noticed that did not stop the parse; empty when none.
    const Bytes& validationNote() const { return m_ValidationNote; }

    // Emitted directly, from inside Consume; a slot must not feed or reset
    // this parser.
    Events::Signal1<Core::Refcounting::SmartPtr<RequestPtr> > requestParsed;
    Events::Signal1<Core::Refcounting::SmartPtr<ResponsePtr> > responseParsed;
    // A whole message with a validation note, emitted with the note in place
    // of the two signals above: the transports refuse it.
    Events::Signal2<Core::Refcounting::SmartPtr<RequestPtr>, Bytes> requestNotValid;
    Events::Signal2<Core::Refcounting::SmartPtr<ResponsePtr>, Bytes> responseNotValid;
    Events::Signal1<ParseError> parseFailed;

private:
    // Which header value the machine is reading; decides where the shared
    // value rules store what they read.
    enum Target : unsigned char;

    bool parseHeaderSection();
    void completeMessage();
    void fail(const char* at);
    void clearBuild();
    void clearMarks();

    // Helpers of the machine's actions; positions are offsets from the start
    // of the message in m_Buffer.
    Bytes text(long from, long to) const;
    Bytes word(long from, long to) const;
    Bytes decoded(long from, long to) const;
    bool lowerEquals(long from, long to, const char* word) const;
    unsigned long long number(long from, long to) const;
    bool kindError();
    void note(const char* problem);
    unsigned long long inRange(unsigned long long value, unsigned long long maximum,
                               const char* header);
    bool target(Target t);
    bool newRequest(long methodEnd);
    bool newResponse();
    void paramHeaderValue(long end);
    void newUriHeader();
    void endUriHeader();
    void newVia();
    void endVia();
    void newFeature();
    void setTransport(long end);
    void setUser(long at);
    void commitUriParam(long end, bool header);
    void commitHeaderParam(long end);
    void storeToken(long end);
    bool storeNumber(long end);
    void checkCSeqMethod(long end);
    void flushPending();
    // A header whose grammar allows an empty value, read with none: kept
    // in the generic map with an empty value.
    void keepEmptyValue();

    // Driver state: phase 0 between messages, 1 in the header section, 2
    // collecting the body, 3 failed.
    int m_Phase;
    int m_State;
    // The machine's calls: a header rule calls a shared piece, which may
    // call the host machine, which calls nothing.
    int m_Stack[2];
    int m_Top;
    Bytes m_Buffer;
    long m_Start;   // where the current message begins in m_Buffer
    long m_Offset;  // where the machine resumes, from m_Start
    const char* m_Text;  // m_Buffer at m_Start while the machine runs
    int m_ContentLength;
    bool m_ContentLengthSeen;
    bool m_Datagram;
    Bytes m_Body;
    bool m_Keep;
    bool m_ActionFailed;
    Bytes m_ValidationNote;

    // The message under construction; m_Held owns it until it is handed on.
    Core::Refcounting::SmartPtr<MessagePtr> m_Held;
    RequestPtr* m_Request;
    ResponsePtr* m_Response;
    MessagePtr* m_Base;
    Core::Refcounting::SmartPtr<Headers::ViaPtr> m_Via;
    Core::Refcounting::SmartPtr<UriHeaderPtr> m_UriHeader;
    UriPtr* m_Uri;
    bool m_ValueAttached;
    ParamList* m_ParamTarget;
    ParamHeader m_Feature;
    bool m_FeaturePending;
    Target m_Target;
    // Set at the colon of a header that may be empty, cleared by its value.
    bool m_EmptyValue = false;

    // Marks (-1: none).
    long m_Mark;
    long m_HostStart;
    long m_PortStart;
    long m_UserStart;
    long m_PasswordColon;
    long m_NameStart;
    long m_NameEnd;
    long m_ValueStart;
    long m_DisplayStart;
    long m_DisplayEnd;
    long m_TextStart;
    long m_TextEnd;
    long m_GenNameStart;
    long m_GenNameEnd;
    long m_GenValueStart;
    long m_GenValueEnd;
    long m_Back;  // where read-ahead blanks begin
};

// One name-addr value (as a To header would carry it); null when the text is
// not one.
Core::Refcounting::SmartPtr<UriHeaderPtr> parseUriHeader(Bytes text);

}  // namespace Sip
}  // namespace Ovra
