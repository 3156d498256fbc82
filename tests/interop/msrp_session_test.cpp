// MSRP sessions of ours against msrp_endpoint.py, which checks every frame
// against RFC 4975.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/sip/im_msrp/msrp_incoming_cpim_message.h"
#include "ovra/sip/im_msrp/msrp_incoming_message.h"
#include "ovra/sip/im_msrp/msrp_outgoing_message.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/msrp_endpoint.h"
#include "tests/ovra/msrp/msrp_test_support.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionPtr;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;
using Ovra::Net::Address;
using TestSupport::spinUntil;
using namespace Ovra::Test::Msrp;

namespace Incoming = Ovra::Msrp::Incoming;
namespace Outgoing = Ovra::Msrp::Outgoing;

namespace {

std::string sha1(const std::string& data) {
    return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

class MsrpSessionTest : public Interop::InteropTest {
protected:
    void SetUp() override {
        InteropTest::SetUp();
        endpointPort = ports.port(1);
        ASSERT_TRUE(endpoint.start(endpointPort, endpointPath()));
        stack = new StackPtr;
        stack->Initialize(Ovra::Net::createFactory(), ourPort(), 2048, 0, false,
                          Bytes::Use("use_sdp_c"), 0);
    }

    unsigned short ourPort() const { return ports.port(2); }
    std::string endpointPath() const {
        return "msrp://127.0.0.1:" + std::to_string(endpointPort) + "/endpoint1;tcp";
    }
    static std::string ourPath(const char* id) {
        return std::string("msrp://127.0.0.1:8500/") + id + ";tcp";
    }

    SmartPtr<SessionPtr> session(const char* id) {
        SmartPtr<SessionPtr> s = new SessionPtr;
        s->Initialize(stack);
        s->setFromPath(Ovra::Msrp::parseUri(bytes(ourPath(id))));
        s->setToPath(Ovra::Msrp::parseUri(bytes(endpointPath())));
        return s;
    }
    Address endpointAddress() const { return Address(Bytes::Use("127.0.0.1"), endpointPort); }

    // A session of ours connected to the endpoint and opened.
    SmartPtr<SessionPtr> connected(const char* id, SessionWatcher*& watcher) {
        SmartPtr<SessionPtr> s = session(id);
        watcher = new SessionWatcher(*s.Raw());
        watchers.emplace_back(watcher);
        EXPECT_TRUE(s->Connect(endpointAddress()));
        EXPECT_TRUE(spinUntil([&] { return watcher->openings >= 1; }, 20000));
        return s;
    }

    SmartPtr<Outgoing::MessagePtr> ourMessage(const SmartPtr<SessionPtr>& s,
                                              const SmartPtr<Outgoing::Source>& source) {
        SmartPtr<Outgoing::MessagePtr> m = new Outgoing::MessagePtr;
        EXPECT_TRUE(s->setupOutgoingMessage(m));
        m->m_MessageId = Ovra::Msrp::generateMessageId();
        m->m_ContentType = Bytes::Use("text/plain");
        m->m_Source = source;
        return m;
    }

    Interop::MsrpEndpoint::Records sends() const {
        Interop::MsrpEndpoint::Records out;
        for (const QJsonObject& f : endpoint.frames("in"))
            if (f.value("method").toString() == "SEND") out.push_back(f);
        return out;
    }

    unsigned short endpointPort = 0;
    Interop::MsrpEndpoint endpoint;
    SmartPtr<StackPtr> stack;
    std::vector<std::unique_ptr<SessionWatcher> > watchers;
};

TEST_F(MsrpSessionTest, ConnectingSendsOneBindingSendAndOpensEverySessionOfTheConnection) {
    SmartPtr<SessionPtr> first = session("first0000001");
    SessionWatcher firstWatcher(*first.Raw());
    ASSERT_TRUE(first->Connect(endpointAddress()));
    // Attached before the socket is up.
    EXPECT_EQ(SessionPtr::Connecting, first->m_State);
    ASSERT_FALSE(first->m_Connection.isNull());
    EXPECT_TRUE(first->m_Connection->processor().isNull());
    ASSERT_TRUE(spinUntil([&] { return firstWatcher.openings == 1; }, 20000));
    EXPECT_EQ(SessionPtr::Active, first->m_State);
    for (const char* line :
         {"Connected!", "Connection active!", "Activate", "Sending empty message"})
        EXPECT_TRUE(log.contains(line)) << line;
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return sends().size() == 1;
    })) << endpoint.violation();
    const QJsonObject binding = sends()[0];
    EXPECT_EQ("no", Interop::header(binding, "Failure-Report"));
    EXPECT_EQ("", Interop::header(binding, "Content-Type"));
    EXPECT_EQ("", Interop::header(binding, "Byte-Range"));
    EXPECT_EQ(endpointPath(), Interop::header(binding, "To-Path"));
    EXPECT_EQ(ourPath("first0000001"), Interop::header(binding, "From-Path"));

    // Another session joining the connection: both opened again, nothing sent.
    SmartPtr<SessionPtr> joining = session("joining00001");
    SessionWatcher joiningWatcher(*joining.Raw());
    const SmartPtr<ConnectionPtr> connection = first->m_Connection;
    connection->attachSession(joining);
    connection->activateAllSessions();
    EXPECT_EQ(2, firstWatcher.openings);
    EXPECT_EQ(1, joiningWatcher.openings);

    // A second connecting session gets a connection of its own.
    SmartPtr<SessionPtr> other = session("other0000001");
    SessionWatcher otherWatcher(*other.Raw());
    ASSERT_TRUE(other->Connect(endpointAddress()));
    ASSERT_TRUE(spinUntil([&] { return otherWatcher.openings == 1; }, 20000));
    EXPECT_NE(other->m_Connection.Raw(), first->m_Connection.Raw());
    EXPECT_EQ(2u, stack->m_Connections.Count());
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("connected").size() == 2 && sends().size() == 2;
    })) << endpoint.violation();
    // One binding SEND on each.
    const Interop::MsrpEndpoint::Records both = sends();
    EXPECT_NE(both[0].value("conn").toInt(), both[1].value("conn").toInt());
    other->Disconnect();
    joining->Disconnect();
    first->Disconnect();
}

TEST_F(MsrpSessionTest, ExchangesMessagesWithTheEndpoint) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("exchange0001", watcher);

    // Its own binding SEND is answered and not announced.
    endpoint.send({{"to", QString::fromStdString(ourPath("exchange0001"))}, {"text", ""}});
    // A message in 2,048-byte pieces, with a success report asked for.
    const std::string text = pattern(0, 9000);
    endpoint.send({{"to", QString::fromStdString(ourPath("exchange0001"))},
                   {"pattern", 9000},
                   {"chunk", 2048},
                   {"content_type", "text/x-test"},
                   {"success_report", "yes"},
                   {"message_id", "endpointmsg01"}});
    ASSERT_TRUE(spinUntil([&] { return watcher->completions == 1; }, 20000));
    ASSERT_EQ(1u, watcher->messages.size());
    EXPECT_EQ("text/x-test", str(watcher->messages[0]->m_ContentType));
    EXPECT_EQ(text, watcher->content);

    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        int responses = 0, reports = 0;
        for (const QJsonObject& f : endpoint.frames("in")) {
            if (f.value("kind") == "response") ++responses;
            if (f.value("method") == "REPORT") ++reports;
        }
        return responses == 1 + 5 && reports == 1;
    })) << endpoint.violation();
    for (const QJsonObject& f : endpoint.frames("in")) {
        if (f.value("kind") == "response") {
            EXPECT_EQ(200, f.value("code").toInt());
            EXPECT_EQ("OK", f.value("comment").toString());
            EXPECT_EQ(endpointPath(), Interop::header(f, "To-Path"));
            EXPECT_EQ(ourPath("exchange0001"), Interop::header(f, "From-Path"));
        }
        if (f.value("method") == "REPORT") {
            EXPECT_EQ("000 200 OK", Interop::header(f, "Status"));
            EXPECT_EQ(endpointPath(), Interop::header(f, "To-Path"));
            EXPECT_EQ("endpointmsg01", Interop::header(f, "Message-ID"));
            EXPECT_EQ("1-9000/9000", Interop::header(f, "Byte-Range"));
            for (const QJsonObject& out : endpoint.frames("out"))
                EXPECT_EQ(std::string::npos, out.value("start").toString().toStdString().find(
                                                 f.value("tid").toString().toStdString()));
        }
    }

    // A message of ours, answered and so successful.
    SmartPtr<Outgoing::MessagePtr> m = ourMessage(
        s, SmartPtr<Outgoing::Source>(new Outgoing::BytesSource(bytes(pattern(0, 5000)))));
    MessageWatcher outcome(*m.Raw());
    ASSERT_TRUE(m->Start());
    ASSERT_TRUE(spinUntil([&] { return outcome.count("success") == 1; }, 20000));
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("message").size() == 2;
    }));
    EXPECT_EQ(sha1(pattern(0, 5000)),
              endpoint.events("message").back().value("sha1").toString().toStdString());
    // Alone on the connection it goes as one chunk, written once.
    const std::string id = str(m->m_MessageId);
    const Interop::MsrpEndpoint::Records all = sends();
    EXPECT_EQ(1, std::count_if(all.begin(), all.end(), [&](const QJsonObject& f) {
                  return Interop::header(f, "Message-ID") == id;
              }));

    // A response that no message knows changes nothing.
    endpoint.command(
        {{"cmd", "raw"},
         {"text", QString::fromStdString(
                      "MSRP unknown0001 200 OK\r\nTo-Path: " + ourPath("exchange0001") +
                      "\r\nFrom-Path: " + endpointPath() + "\r\n-------unknown0001$\r\n")}});
    TestSupport::spinFor(200);
    EXPECT_EQ(0, watcher->closings);
    EXPECT_EQ(SessionPtr::Active, s->m_State);
    s->Disconnect();
}

TEST_F(MsrpSessionTest, TheEndpointClosingClosesTheSessionAndFailsWhatIsBeingWritten) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("closing00001", watcher);
    // Far more than loopback takes before the endpoint hangs up.
    SmartPtr<PatternSource> source = new PatternSource(int64_t(1) << 32);
    SmartPtr<Outgoing::MessagePtr> m = ourMessage(s, SmartPtr<Outgoing::Source>(source.Raw()));
    MessageWatcher outcome(*m.Raw());
    ASSERT_TRUE(m->Start());
    m = SmartPtr<Outgoing::MessagePtr>();
    endpoint.command({{"cmd", "close"}});
    ASSERT_TRUE(spinUntil([&] { return watcher->closings == 1; }, 20000));
    EXPECT_TRUE(log.contains("Socket disconnected"));
    EXPECT_TRUE(log.contains("Connection closed!"));
    EXPECT_TRUE(s->m_Connection.isNull());
    ASSERT_TRUE(spinUntil([&] { return outcome.count("failure") == 1; }));
    EXPECT_TRUE(log.contains("Session ended before the message was delivered"));
    EXPECT_EQ(0, outcome.count("success"));
    s = SmartPtr<SessionPtr>();
    source = SmartPtr<PatternSource>();
    EXPECT_TRUE(spinUntil([&] {
        return log.contains("~SessionPtr()") && log.contains("~ConnectionPtr()") &&
               log.count("MSRP ~MessageBase()") == 2;
    }));
}

TEST_F(MsrpSessionTest, TheEndpointConnectingToOurListenerAttachesTheWaitingSession) {
    const std::string path = "msrp://127.0.0.1:" + std::to_string(ourPort()) + "/waiting00001;tcp";
    SmartPtr<SessionPtr> s = new SessionPtr;
    s->Initialize(stack);
    s->setFromPath(Ovra::Msrp::parseUri(bytes(path)));
    s->setToPath(Ovra::Msrp::parseUri(bytes(endpointPath())));
    SessionWatcher watcher(*s.Raw());
    ASSERT_TRUE(s->waitForIncoming());
    ASSERT_TRUE(endpoint.connectTo(ourPort())) << qPrintable(endpoint.process().report());
    // Its first SEND, without content, binds the connection to our session.
    endpoint.send({{"to", QString::fromStdString(path)}, {"text", ""}});
    ASSERT_TRUE(spinUntil([&] { return watcher.openings == 1; }, 20000));
    EXPECT_FALSE(s->m_Connection.isNull());

    endpoint.send({{"to", QString::fromStdString(path)},
                   {"pattern", 7000},
                   {"chunk", 1500},
                   {"content_type", "text/plain"}});
    ASSERT_TRUE(spinUntil([&] { return watcher.completions == 1; }, 20000));
    EXPECT_EQ(pattern(0, 7000), watcher.content);
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        int ok = 0;
        for (const QJsonObject& f : endpoint.frames("in"))
            if (f.value("kind") == "response" && f.value("code").toInt() == 200) ++ok;
        return ok == 1 + 5;
    })) << endpoint.violation();

    SmartPtr<Outgoing::MessagePtr> m = ourMessage(
        s, SmartPtr<Outgoing::Source>(new Outgoing::BytesSource(bytes(pattern(0, 3000)))));
    MessageWatcher outcome(*m.Raw());
    ASSERT_TRUE(m->Start());
    ASSERT_TRUE(spinUntil([&] { return outcome.count("success") == 1; }, 20000));
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("message").size() == 1;
    })) << endpoint.violation();
    EXPECT_EQ(sha1(pattern(0, 3000)),
              endpoint.events("message")[0].value("sha1").toString().toStdString());
    s->Disconnect();
}

TEST_F(MsrpSessionTest, GarbageFromTheEndpointClosesTheConnectionOnce) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("garbage00001", watcher);
    endpoint.command({{"cmd", "raw"}, {"text", "GET / HTTP/1.1\r\n\r\n"}});
    ASSERT_TRUE(spinUntil([&] { return watcher->closings == 1; }, 20000));
    EXPECT_EQ(1u, log.count("Invalid data stream, forced to close the connection"));
    EXPECT_EQ(1u, log.count("Connection closed!"));
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("closed").size() == 1;
    }));
    TestSupport::spinFor(200);
    EXPECT_EQ(1, watcher->closings);
    EXPECT_FALSE(log.contains("Socket disconnected"));
}

TEST_F(MsrpSessionTest, DisconnectLeavesTheConnectionWhichTheLastSessionCloses) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> first = connected("leaving00001", watcher);
    SmartPtr<SessionPtr> second = session("leaving00002");
    SessionWatcher secondWatcher(*second.Raw());
    first->m_Connection->attachSession(second);

    log.clear();
    ASSERT_TRUE(second->Disconnect());
    EXPECT_TRUE(log.contains("Session detached from connection"));
    EXPECT_TRUE(log.contains("Close"));
    ASSERT_TRUE(spinUntil([&] { return secondWatcher.closings == 1; }));
    EXPECT_EQ(SessionPtr::Ended, second->m_State);
    EXPECT_FALSE(first->m_Connection.isNull());
    EXPECT_TRUE(second->Disconnect());  // ended: nothing more

    ASSERT_TRUE(first->Disconnect());
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("closed").size() == 1;
    }));
    ASSERT_TRUE(spinUntil([&] { return watcher->closings == 1; }));
    EXPECT_TRUE(stack->m_Connections.isEmpty());
    TestSupport::spinFor(200);
    EXPECT_EQ(1, watcher->closings);
    EXPECT_EQ(1, secondWatcher.closings);
    first = SmartPtr<SessionPtr>();
    second = SmartPtr<SessionPtr>();
    EXPECT_TRUE(spinUntil(
        [&] { return log.count("~SessionPtr()") == 2 && log.contains("~ConnectionPtr()"); }));
}

TEST_F(MsrpSessionTest, AFiftyMegabyteMessageAloneGoesAsOneChunkWithFlatMemory) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("bigmessage01", watcher);
    const int64_t size = 50 * 1000 * 1000;
    SmartPtr<PatternSource> source = new PatternSource(size);
    SmartPtr<Outgoing::MessagePtr> m = ourMessage(s, SmartPtr<Outgoing::Source>(source.Raw()));
    MessageWatcher outcome(*m.Raw());

    // The most that ever waits in the socket, checked at every write.
    struct Bound : Ovra::Events::Object {
        int64_t most = 0;
        void written(Ovra::Net::Tcp::SocketPtr::Ptr socket, int64_t) {
            most = std::max(most, socket->bytesToWrite());
        }
    } bound;
    Ovra::Events::Connect(s->m_Connection->socket()->sigBytesWritten, &bound, &Bound::written);
    ASSERT_TRUE(m->Start());
    ASSERT_TRUE(spinUntil([&] { return outcome.count("success") == 1; }, 240000));
    EXPECT_LE(bound.most,
              ConnectionPtr::kMaxWaitingBytes + int64_t(ConnectionPtr::kWriteBatch) + 4096);

    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return endpoint.events("message").size() == 2;
    }));
    const QJsonObject received = endpoint.events("message").back();
    EXPECT_EQ(1, received.value("chunks").toInt());
    EXPECT_EQ("$", received.value("flag").toString());
    EXPECT_EQ(size, static_cast<int64_t>(received.value("size").toDouble()));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int64_t at = 0; at < size; at += 1 << 20)
        hash.addData(QByteArray::fromStdString(pattern(at, std::min<int64_t>(1 << 20, size - at))));
    EXPECT_EQ(hash.result().toHex().toStdString(), received.value("sha1").toString().toStdString());

    s->Disconnect();
    s = SmartPtr<SessionPtr>();
    m = SmartPtr<Outgoing::MessagePtr>();
    EXPECT_TRUE(spinUntil([&] {
        return log.contains("~SessionPtr()") && log.contains("~ConnectionPtr()") &&
               log.count("MSRP ~MessageBase()") == 2;
    }));
}

}  // namespace

namespace {

// Chat messages over a session to the endpoint.
struct ChatOutcome : Ovra::Events::Object {
    void success(Ovra::IM::OutgoingMessagePtr::MessageRef) { ++successes; }
    void failed(Ovra::IM::OutgoingMessagePtr::MessageRef) { ++failures; }
    void progress(Ovra::IM::OutgoingMessagePtr::MessageRef, int32_t percent) {
        percents.push_back(percent);
    }
    void completed(Ovra::IM::IncomingMessagePtr::MessageRef m) {
        contents.push_back(str(m->getContent()));
    }
    void cpim(SmartPtr<Ovra::IM::IncomingMessagePtr> m) { unwrapped.push_back(m); }
    int successes = 0;
    int failures = 0;
    std::vector<int32_t> percents;
    std::vector<std::string> contents;
    std::vector<SmartPtr<Ovra::IM::IncomingMessagePtr> > unwrapped;
};

TEST_F(MsrpSessionTest, AChatMessageSucceedsOnTheAnswerAndFailsOnARefusal) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("chatout00001", watcher);
    ChatOutcome outcome;
    for (int code : {200, 481}) {
        SCOPED_TRACE(code);
        endpoint.command({{"cmd", "answer"}, {"code", code}});
        log.clear();
        SmartPtr<Ovra::Sip::Msrp::OutgoingMessagePtr> m = new Ovra::Sip::Msrp::OutgoingMessagePtr;
        ASSERT_TRUE(m->Initialize(s, true));
        m->setBody(Bytes::Use("Hello"));
        m->setContentType(Bytes::Use("text/plain"));
        Ovra::Events::Connect(m->sigSuccess, &outcome, &ChatOutcome::success);
        Ovra::Events::Connect(m->sigFailed, &outcome, &ChatOutcome::failed);
        Ovra::Events::Connect(m->sigProgress, &outcome, &ChatOutcome::progress);
        const std::string payload = str(m->payload()), id = str(m->getId());
        ASSERT_TRUE(m->Send());
        m = SmartPtr<Ovra::Sip::Msrp::OutgoingMessagePtr>();  // it holds itself
        ASSERT_TRUE(spinUntil([&] { return log.contains("~OutgoingMessage()"); }, 20000));
        EXPECT_TRUE(log.contains(code == 200 ? " .. success!" : " .. failed!"));
        const Interop::MsrpEndpoint::Records all = sends();
        const auto frame = std::find_if(all.begin(), all.end(), [&](const QJsonObject& f) {
            return Interop::header(f, "Message-ID") == id;
        });
        ASSERT_NE(frame, all.end());
        EXPECT_EQ("", Interop::header(*frame, "Failure-Report"));
        EXPECT_EQ("", Interop::header(*frame, "Success-Report"));
        EXPECT_EQ("Message/CPIM", Interop::header(*frame, "Content-Type"));
        EXPECT_EQ(payload, frame->value("content").toString().toStdString());
    }
    EXPECT_EQ(1, outcome.successes);
    EXPECT_EQ(1, outcome.failures);
    EXPECT_EQ(2, std::count(outcome.percents.begin(), outcome.percents.end(), 100));
    s->Disconnect();
}

TEST_F(MsrpSessionTest, ChatMessagesFromTheEndpointArriveWholeAndUnwrapped) {
    SessionWatcher* watcher = nullptr;
    SmartPtr<SessionPtr> s = connected("chatin000001", watcher);
    ChatOutcome seen;
    std::vector<SmartPtr<Ovra::Sip::Msrp::IncomingMessagePtr> > plain;
    // As the chat does: the CPIM class for "Message/CPIM", any case.
    struct Chat : Ovra::Events::Object {
        ChatOutcome* seen;
        std::vector<SmartPtr<Ovra::Sip::Msrp::IncomingMessagePtr> >* plain;
        void incoming(SmartPtr<SessionPtr>, SmartPtr<Incoming::MessagePtr> message) {
            if (message->m_ContentType.caseInsensitiveAsciiCompare(Bytes::Use("Message/CPIM"))) {
                SmartPtr<Ovra::Sip::Msrp::IncomingCpimMessagePtr> m =
                    new Ovra::Sip::Msrp::IncomingCpimMessagePtr;
                m->Initialize(message);
                Ovra::Events::Connect(m->sigCpimMessageComplete, seen, &ChatOutcome::cpim);
                return;  // it holds itself until unwrapped
            }
            SmartPtr<Ovra::Sip::Msrp::IncomingMessagePtr> m =
                new Ovra::Sip::Msrp::IncomingMessagePtr;
            m->Initialize(message);
            Ovra::Events::Connect(m->sigCompleted, seen, &ChatOutcome::completed);
            plain->push_back(m);
        }
    } chat;
    chat.seen = &seen;
    chat.plain = &plain;
    Ovra::Events::Connect(s->sigIncomingMessage, &chat, &Chat::incoming);

    const std::string to = ourPath("chatin000001");
    endpoint.send({{"to", QString::fromStdString(to)},
                   {"pattern", 10000},
                   {"chunk", 2048},
                   {"content_type", "text/plain"}});
    const std::string cpim =
        "From: Alice <sip:alice@example.com>\r\nTo: <sip:bob@example.com>\r\n"
        "DateTime: 2006-04-04T12:16:49-05:00\r\nNS: imdn <urn:ietf:params:imdn>\r\n"
        "imdn.Message-ID: 34jk324j\r\n"
        "imdn.Disposition-Notification: positive-delivery, display\r\n\r\n"
        "Content-type: text/plain\r\nMessage-Hash: sha1:beef\r\n\r\nHello World";
    endpoint.send({{"to", QString::fromStdString(to)},
                   {"latin1", QString::fromStdString(cpim)},
                   {"chunk", 40},
                   {"content_type", "message/cpim"},
                   {"message_id", "endpointcpim1"}});
    // A CPIM transfer the endpoint gives up on.
    endpoint.send({{"to", QString::fromStdString(to)},
                   {"latin1", QString::fromStdString(cpim)},
                   {"chunk", 40},
                   {"content_type", "Message/CPIM"},
                   {"end", "#"}});
    ASSERT_TRUE(
        spinUntil([&] { return seen.contents.size() == 1 && seen.unwrapped.size() == 1; }, 20000));
    EXPECT_EQ(pattern(0, 10000), seen.contents[0]);
    const SmartPtr<Ovra::IM::IncomingMessagePtr> got = seen.unwrapped[0];
    EXPECT_EQ("Hello World", str(got->getContent()));
    EXPECT_EQ("text/plain", str(got->getContentType()));
    EXPECT_EQ("sha1:beef", str(got->getHash()));
    EXPECT_EQ("endpointcpim1", str(got->getId()));
    ASSERT_FALSE(got->getSender().isNull());
    EXPECT_EQ("alice", str(got->getSender()->Username()));
    EXPECT_EQ(2u, got->getDispositionNotifications().Count());
    // Every chunk answered, the aborted transfer's too.
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        size_t written = 0, answered = 0;
        for (const QJsonObject& f : endpoint.frames("out"))
            if (f.value("start").toString().endsWith(" SEND")) ++written;
        for (const QJsonObject& f : endpoint.frames("in"))
            if (f.value("kind") == "response") ++answered;
        return written > 0 && answered == written;
    })) << endpoint.violation();

    // The aborted one is never announced and goes with the session.
    TestSupport::spinFor(200);
    EXPECT_EQ(1u, seen.unwrapped.size());
    // The unwrapped one is still held here; the aborted one holds itself.
    EXPECT_EQ(0u, log.count("~IncomingCpimMessagePtr()"));
    s->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return log.count("~IncomingCpimMessagePtr()") == 1; }));
}

}  // namespace
