#pragma once

#include <cstdint>
#include <string>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/msrp/msrp_parser.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
namespace Tcp {
class SocketPtr;
}
}  // namespace Net

namespace Msrp {

class ProcessorPtr;
class SessionPtr;
namespace Outgoing {
class MessagePtr;
class ReportPtr;
class StatusPtr;
}  // namespace Outgoing

// One TCP connection carrying the frames of one or more MSRP sessions: its
// parser turns received bytes into frames, which go to the attached session
// whose ids match; its processor turns queued messages, responses and
// REPORTs into bytes. Writing follows the socket: the processor is asked for
// more whenever the socket has taken what it was given, so at most
// kMaxWaitingBytes (and one piece) wait in the socket, and one turn of the
// event loop writes no more than that before the next turn goes on.
class ConnectionPtr : public Events::Object, public Core::RefCountable {
public:
    using ConnectionRef = Core::Refcounting::SmartPtr<ConnectionPtr>;
    using SessionRef = Core::Refcounting::SmartPtr<SessionPtr>;
    using SocketRef = Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr>;
    using UriRef = Core::Refcounting::SmartPtr<UriPtr>;
    using IncomingRef = Core::Refcounting::SmartPtr<Incoming::MessagePtr>;

    static constexpr int64_t kMaxWaitingBytes = 256 * 1024;
    // Frames written in one pump go to the socket in writes of at most this
    // (a larger piece alone goes as it is). It is the block of Qt's socket
    // write buffer: a write that fits is copied into the block kept from the
    // last one, a larger one costs a fresh allocation and its release.
    static constexpr size_t kWriteBatch = 32 * 1024;
    // What the socket reads ahead: content then arrives in large pieces.
    static constexpr int64_t kReadAhead = 64 * 1024;

    ConnectionPtr();
    ~ConnectionPtr() override;

    // Outgoing: connects the socket to address; the outcome comes by
    // sigActive or sigFailed.
    bool Initialize(const SocketRef& socket, const Net::Address& address);
    // An accepted socket: usable at once, failed when no session is
    // attached within the idle time.
    bool Initialize(const SocketRef& socket);
    void setConnectionSettings(const ConnectionSettings& settings);

    bool attachSession(const SessionRef& session);
    // The last session to leave closes the connection.
    bool detachSession(const SessionRef& session);

    bool queueMessage(const Core::Refcounting::SmartPtr<Outgoing::MessagePtr>& message);
    bool queueStatus(const Core::Refcounting::SmartPtr<Outgoing::StatusPtr>& status);
    bool queueReport(const Core::Refcounting::SmartPtr<Outgoing::ReportPtr>& report);

    void activateAllSessions();
    void failAllSessions();
    void closeAllSessions();

    const Core::Refcounting::SmartPtr<ProcessorPtr>& processor() const { return m_Processor; }
    const SocketRef& socket() const { return m_Socket; }
    const ConnectionSettings& settings() const { return m_Settings; }
    const Container::List<SessionRef>& sessions() const { return m_Sessions; }

    void cbConnected(SocketRef socket);
    void cbConnectFailed(SocketRef socket);
    void cbDataReceived(SocketRef socket, Bytes data);
    void cbDisconnected(SocketRef socket);
    void cbBytesWritten(SocketRef socket, int64_t count);
    void cbOutputData(Bytes data);
    void cbParsingError();
    void cbGetMessageForId(UriRef fromPath, UriRef toPath, Bytes messageId, IncomingRef& message);
    void cbAnnounceIncomingMessage(IncomingRef message);
    void cbReceivedStatus(UriRef fromPath, UriRef toPath, Bytes transactionId, int code,
                          Bytes comment);
    void cbTimeout();
    void cbResume();

    Events::Signal1<ConnectionRef> sigActive;
    Events::Signal1<ConnectionRef> sigFailed;
    Events::Signal1<ConnectionRef> sigClosed;
    // A request that no attached session claims: the receiver may hand back
    // the message it belongs to through the reference.
    Events::Signal5<ConnectionRef, UriRef, UriRef, Bytes, IncomingRef&> sigUnknownMessage;

private:
    // Creates the processor and wires parser, processor and socket.
    bool setUpPipeline();
    // Asks the processor for frames (once first, when once is set) while it
    // has some and the socket holds less than the bound.
    void pump(bool once);
    // Fail or Close on every session, each then detached; the list emptied.
    void endAllSessions(void (SessionPtr::*how)());
    // Queued sigFailed or sigClosed, once; what is still queued is dropped.
    void end(Events::Signal1<ConnectionRef>& signal);
    template <class Item>
    bool queue(bool (ProcessorPtr::*schedule)(const Core::Refcounting::SmartPtr<Item>&),
               const Core::Refcounting::SmartPtr<Item>& item);
    // The first attached session whose ids fit the paths; null when none.
    SessionRef findSession(const UriRef& fromPath, const UriRef& toPath) const;

    Parser m_Parser;
    Core::Refcounting::SmartPtr<ProcessorPtr> m_Processor;
    SocketRef m_Socket;
    ConnectionSettings m_Settings;
    Container::List<SessionRef> m_Sessions;
    Events::Timer m_IdleTimer;
    // Hands the batch to the socket; false when the socket refused it.
    bool flushBatch();
    void writeFailed();
    // Pumps once when the running read queued anything.
    void writeQueuedWhileReading();

    // Bytes handed on by the running pump, and those not yet given to the
    // socket.
    int64_t m_Handed;
    std::string m_Batch;
    bool m_Pumping;
    bool m_ResumeQueued;
    bool m_Ended;
    // Inside the parser's run over received bytes; what is queued meanwhile
    // is written once it returns.
    bool m_Reading;
    bool m_QueuedWhileReading;
    // Queued to itself: the pump goes on at the next turn of the loop.
    Events::Signal0 m_Resume;
};

}  // namespace Msrp
}  // namespace Ovra
