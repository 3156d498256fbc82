// The page-mode chat through the stack: its queue, the MESSAGE forms on the
// wire (read back from sipp's log), SMS in both forms, typing and
// notifications.
#include <QFile>
#include <QUdpSocket>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/cpim/cpim.h"
#include "ovra/mime/message.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sms/sms.h"
#include "tests/interop/support/service_test.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::has;
using Interop::SippScript;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Pager::ChatPtr;
using Ovra::Sip::Pager::MessengerPtr;
using Ovra::Sip::Pager::OutgoingMessagePtr;
using TestSupport::spinUntil;
using Message = SmartPtr<Ovra::Sip::MessagePtr>;

// Outcomes of messages, in the order they came: "+id" success, "-id" failure.
class Outcomes : public Ovra::Events::Object {
public:
    void watch(const SmartPtr<OutgoingMessagePtr>& m) {
        Ovra::Events::Connect(m->sigSuccess, this, &Outcomes::onSuccess);
        Ovra::Events::Connect(m->sigFailed, this, &Outcomes::onFailed);
    }
    void onSuccess(SmartPtr<Ovra::IM::OutgoingMessagePtr> m) { seen.push_back("+" + str(m->getId())); }
    void onFailed(SmartPtr<Ovra::IM::OutgoingMessagePtr> m) { seen.push_back("-" + str(m->getId())); }
    std::vector<std::string> seen;
};

class Typing : public Ovra::Events::Object {
public:
    void onIsComposing(SmartPtr<Ovra::IM::ChatPtr>, SmartPtr<Ovra::Sip::UriPtr> uri, bool active) {
        seen.push_back(str(uri->toString(false)) + (active ? " active" : " idle"));
    }
    void onModified(SmartPtr<Ovra::IM::ParticipantsPtr>, SmartPtr<Ovra::IM::ParticipantPtr>) { ++modified; }
    std::vector<std::string> seen;
    int modified = 0;
};

class PagerChat : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        ASSERT_TRUE(startDriver());
        settings().setSMSCenterUri(bytes("sip:smsc@127.0.0.1:" + std::to_string(ports.port(10))));
        settings().setSMSCenterNumber(Bytes("4412"));
        messenger = SmartPtr<MessengerPtr>(new MessengerPtr(Bytes("ignored"), 0xA7));
        messenger->Initialize(driver.stack());
    }
    void TearDown() override {
        // Messages still queued in closed chats hold them: let them go.
        for (const SmartPtr<ChatPtr>& c : chats) {
            c->m_Queue.Clear();
            c->m_PendingSmsAcks.Clear();
            c->Close();
        }
        chats.clear();
        messenger = nullptr;
        Interop::ServiceTest::TearDown();
    }
    Ovra::Sip::ServerSettings& settings() { return driver.stack()->m_ServerSettings; }

    SmartPtr<ChatPtr> openChat(const std::string& peer, bool cpim = false) {
        SmartPtr<ChatPtr> chat(static_cast<ChatPtr*>(messenger->initializeChat().Raw()));
        Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>> participants;
        if (!peer.empty()) {
            SmartPtr<Ovra::IM::ParticipantPtr> p(new Ovra::IM::ParticipantPtr);
            p->m_Uri = Ovra::Sip::parseUri(bytes(peer));
            if (p->m_Uri.isNull()) {
                // User parts with spaces, as a phone book may hold them.
                p->m_Uri = SmartPtr<Ovra::Sip::UriPtr>(new Ovra::Sip::UriPtr);
                p->m_Uri->setPrefix(Bytes("tel"));
                p->m_Uri->setUsername(bytes(peer.substr(4)));
            }
            participants.Append(p);
        }
        EXPECT_TRUE(chat->Open(participants, Bytes(), false, cpim));
        chats.push_back(chat);
        return chat;
    }
    SmartPtr<OutgoingMessagePtr> message(const SmartPtr<ChatPtr>& chat, const std::string& body,
                                         bool sms = false, const std::string& to = "") {
        SmartPtr<OutgoingMessagePtr> m(static_cast<OutgoingMessagePtr*>(chat->createNewOutgoingMessage(sms).Raw()));
        m->setBody(bytes(body));
        const std::string target = to.empty() ? "sip:bob@example.test" : to;
        if (to != "-") m->setTo(Ovra::Sip::parseUri(bytes(target)));
        outcomes.watch(m);
        return m;
    }
    std::string peer() const { return "sip:bob@example.test"; }
    // A sipp UAS answering one MESSAGE per call, by the lines in order
    // ("code;header line", scenarios/message_uas.xml); the messages logged like a script's.
    bool startAnswers(Interop::SippSession& session, const std::vector<std::string>& answers) {
        const std::string inf = session.folder() + "/answers.csv";
        std::string text = "SEQUENTIAL\n";
        for (const std::string& a : answers) text += a + "\n";
        QFile file(QString::fromStdString(inf));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        Interop::SippRun run = sipp("message_uas.xml", driver.sipPort());
        run.calls = static_cast<int>(answers.size());
        run.extra = Interop::sippMessageLogArguments(session.folder() + "/messages.log");
        run.extra.push_back("-inf");
        run.extra.push_back(inf);
        return session.start(run);
    }

    SmartPtr<MessengerPtr> messenger;
    std::vector<SmartPtr<ChatPtr>> chats;
    Outcomes outcomes;
};

// The MESSAGEs a silent server received, once each, in order.
std::vector<Message> distinct(QUdpSocket& socket, std::vector<std::string>& seen) {
    std::vector<Message> out;
    while (socket.hasPendingDatagrams()) {
        QByteArray data(static_cast<int>(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(data.data(), data.size());
        Ovra::Sip::Parser parser(true);
        if (!parser.ConsumeDatagram(Bytes::Copy(data.constData(), data.size()))) continue;
        const std::string id = str(parser.keptMessage()->getCallId());
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        out.push_back(Message(parser.keptMessage()));
    }
    return out;
}

TEST_F(PagerChat, OneMessageAtATimeAndEveryOutcome) {
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, ports.port(10)));
    SmartPtr<ChatPtr> chat = openChat(peer());
    std::vector<SmartPtr<OutgoingMessagePtr>> sent;
    for (const char* text : {"one", "two", "three"}) {
        sent.push_back(message(chat, text));
        ASSERT_TRUE(sent.back()->Send());
    }
    EXPECT_FALSE(sent[1]->Send());  // queued already
    std::vector<std::string> callIds;
    std::vector<Message> wire;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (const Message& m : distinct(silent, callIds)) wire.push_back(m);
            // Before the first failure only the first MESSAGE is out.
            if (outcomes.seen.empty()) EXPECT_LE(wire.size(), 1u);
            return outcomes.seen.size() == 3;
        },
        15000));
    ASSERT_EQ(3u, wire.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(str(sent[i]->m_CallId), str(wire[i]->getCallId()));
        EXPECT_EQ("-" + str(sent[i]->getId()), outcomes.seen[i]);
        EXPECT_EQ(0, sent[i]->getErrorCode());
        EXPECT_EQ(0, sent[i]->getIsDisplayError());
    }
}

TEST_F(PagerChat, FinalResponsesSetTheOutcomeFields) {
    Interop::SippSession session;
    ASSERT_TRUE(startAnswers(session, {"200;x-tessal-displayerror: false",
                                       "488;x-tessal-displayerror: true", "404;X-Case: 404",
                                       "200;X-Case: after"}));
    SmartPtr<ChatPtr> chat = openChat(peer());
    std::vector<SmartPtr<OutgoingMessagePtr>> sent;
    for (const char* text : {"ok", "not here", "not found"}) {
        sent.push_back(message(chat, text));
        ASSERT_TRUE(sent.back()->Send());
    }
    SmartPtr<OutgoingMessagePtr> nowhere = message(chat, "nowhere", false, "-");
    ASSERT_TRUE(nowhere->Send());
    SmartPtr<OutgoingMessagePtr> after = message(chat, "after no To");
    ASSERT_TRUE(after->Send());
    ASSERT_TRUE(spinUntil([&] { return outcomes.seen.size() == 5; }, 10000));
    EXPECT_EQ(4u, finishScript(session, "MESSAGE").size());
    EXPECT_EQ((std::vector<std::string>{"+" + str(sent[0]->getId()), "-" + str(sent[1]->getId()),
                                        "-" + str(sent[2]->getId()), "-" + str(nowhere->getId()),
                                        "+" + str(after->getId())}),
              outcomes.seen);
    EXPECT_EQ(0, sent[0]->getIsDisplayError());
    EXPECT_EQ(200, sent[0]->getErrorCode());
    EXPECT_EQ(488, sent[1]->getErrorCode());
    EXPECT_EQ(1, sent[1]->getIsDisplayError());
    EXPECT_EQ("Not Here", str(sent[1]->getStatusLineText()));
    EXPECT_EQ(-1, sent[2]->getIsDisplayError());
    EXPECT_TRUE(log.contains("No SMS center uri specified!"));

    // Refused: no participant, a closed chat.
    SmartPtr<ChatPtr> empty = openChat("");
    EXPECT_FALSE(message(empty, "x")->Send());
    EXPECT_TRUE(empty->m_Queue.isEmpty());
    chat->Close();
    EXPECT_FALSE(message(chat, "x")->Send());
    EXPECT_TRUE(chat->m_Queue.isEmpty());
    EXPECT_TRUE(chat->isOpen());
}

// The body and Content-Type of the MESSAGE of one message sent on its own.
class PagerForms : public PagerChat {
protected:
    // The one MESSAGE that act puts on the wire, answered 200 by a sipp
    // that checks it against the regexps.
    Message capture(const SmartPtr<ChatPtr>& chat, const std::function<void()>& act,
                    const std::vector<std::string>& checks = {}) {
        SippScript script;
        script.expect("MESSAGE", checks).answer("200 OK");
        Interop::SippSession session;
        if (!startScript(session, script)) return Message();
        act();
        EXPECT_TRUE(spinUntil([&] { return chat->m_Queue.isEmpty(); }, 5000));
        const auto got = finishScript(session, "MESSAGE");
        return got.empty() ? Message() : got[0];
    }
    Message sendOne(const SmartPtr<OutgoingMessagePtr>& m, const std::vector<std::string>& checks = {}) {
        return capture(SmartPtr<ChatPtr>(m->m_ChatContext), [&] { EXPECT_TRUE(m->Send()); }, checks);
    }
};

TEST_F(PagerForms, PlainAndCpim) {
    SmartPtr<ChatPtr> plain = openChat(peer());
    SmartPtr<OutgoingMessagePtr> m = message(plain, "hello");
    Message wire = sendOne(m, {"\r\nAccept-Contact: \\*;\\+g\\.oma\\.sip-im\r\n"});
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("hello", str(wire->getBody()));
    EXPECT_EQ("text/plain", str(wire->getContentType().Value()));
    EXPECT_EQ("sip:alice@example.test", str(wire->getFrom()->getUri()->toString(false)));
    EXPECT_FALSE(wire->getFrom()->Tag().isEmpty());
    EXPECT_EQ(peer(), str(wire->getTo()->getUri()->toString(false)));
    EXPECT_TRUE(wire->getTo()->Tag().isEmpty());
    EXPECT_EQ(peer(), str(static_cast<Ovra::Sip::RequestPtr*>(wire.Raw())->getUri()->toString(false)));
    EXPECT_EQ(str(m->m_CallId), str(wire->getCallId()));

    SmartPtr<ChatPtr> cpim = openChat(peer(), true);
    SmartPtr<OutgoingMessagePtr> c = message(cpim, "wrapped");
    Ovra::Container::List<Bytes> wanted;
    wanted.Append(Bytes("positive-delivery"));
    wanted.Append(Bytes("display"));
    c->setDispositionNotifications(wanted);
    wire = sendOne(c);
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("message/cpim", str(wire->getContentType().Value()));
    const std::string body = str(wire->getBody());
    EXPECT_TRUE(has(body, "NS: imdn <urn:ietf:params:imdn>\r\n")) << body;
    EXPECT_TRUE(has(body, "imdn.Message-ID: " + str(c->getId()) + "\r\n")) << body;
    EXPECT_TRUE(has(body, "imdn.Disposition-Notification: positive-delivery, display\r\n")) << body;
    EXPECT_TRUE(has(body, "\r\n\r\nContent-Type: text/plain\r\n\r\nwrapped")) << body;
    Ovra::CPIM::Message envelope;
    ASSERT_TRUE(envelope.Parse(wire->getBody()));
    EXPECT_EQ("sip:alice@example.test", str(envelope.From->toString(false)));
    EXPECT_EQ(peer(), str(envelope.To->toString(false)));
    EXPECT_EQ(str(c->getId()), str(envelope.MessageId));
    EXPECT_TRUE(envelope.DateTime == c->getTimestamp());
    Ovra::Mime::Body inner;
    ASSERT_TRUE(inner.Parse(envelope.Content));
    EXPECT_EQ("wrapped", str(inner.getBody()));

    // Typing documents go unwrapped, notifications wrapped.
    settings().setIsComposingPager(true);
    wire = capture(cpim, [&] { cpim->sendTypingNotification(true); },
                   {"\r\nContent-Type: application/im-iscomposing\\+xml\r\n"});
    ASSERT_FALSE(wire.isNull());
    EXPECT_TRUE(has(str(wire->getBody()), "<state>active</state>"));
    wire = capture(cpim, [&] {
        cpim->sendDispositionNotification(Bytes("msg-1"), Ovra::Date(), Ovra::IMDN::ImdnDisplay, false);
    });
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("message/cpim", str(wire->getContentType().Value()));
    EXPECT_TRUE(has(str(wire->getBody()), "Content-Type: message/imdn+xml\r\nContent-Disposition: notification\r\n"))
        << str(wire->getBody());
    EXPECT_TRUE(has(str(wire->getBody()), "<message-id>msg-1</message-id>"));
}

}  // namespace
