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
#include "ovra/imdn/imdn.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/sip/im_pager/pager_incoming.h"
#include "ovra/mime/message.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sms/sms.h"
#include "tests/interop/support/message_peer.h"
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
using TestSupport::spinFor;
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
            if (outcomes.seen.empty()) {
                EXPECT_LE(wire.size(), 1u);
            }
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

    // Closed while its MESSAGE is in flight: no outcome, it stays at the head.
    SmartPtr<OutgoingMessagePtr> late = message(chat, "late");
    ASSERT_TRUE(late->Send());
    chat->Close();
    ASSERT_TRUE(spinUntil([&] { return chat->m_Transaction.isNull(); }, 15000));
    spinFor(20);
    EXPECT_EQ(3u, outcomes.seen.size());
    ASSERT_EQ(1u, chat->m_Queue.Count());
    EXPECT_EQ(late.Raw(), chat->m_Queue[0].Raw());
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

    // A chat made for an incoming MESSAGE and accepted sends plain.
    SmartPtr<ChatPtr> incoming(new ChatPtr(0xA7));
    Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>> them;
    them.Append(SmartPtr<Ovra::IM::ParticipantPtr>(new Ovra::IM::ParticipantPtr));
    them[0]->m_Uri = Ovra::Sip::parseUri(bytes(peer()));
    ASSERT_TRUE(incoming->Initialize(messenger.Raw(), them, false, Bytes()));
    ASSERT_TRUE(incoming->Accept());
    chats.push_back(incoming);
    wire = sendOne(message(incoming, "reply"));
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("text/plain", str(wire->getContentType().Value()));
    EXPECT_EQ("reply", str(wire->getBody()));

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

struct SmsCase {
    const char* participant;
    const char* digits;
    bool national;
};

TEST_F(PagerForms, ThreeGppSmsToTheCentre) {
    // Answered by a socket of the test: the 3GPP SMS body is binary, which
    // sipp's message log cuts at its first zero byte.
    Interop::MessagePeer centreServer;
    ASSERT_TRUE(centreServer.start(ports.port(10)));
    const auto sendOne = [&](const SmartPtr<OutgoingMessagePtr>& m) {
        const size_t before = centreServer.requests.size();
        EXPECT_TRUE(m->Send());
        EXPECT_TRUE(spinUntil([&] {
            centreServer.poll();
            return m->m_ChatContext->m_Queue.isEmpty();
        }));
        EXPECT_EQ(before + 1, centreServer.requests.size());
        return centreServer.requests.size() > before ? centreServer.requests[before] : Message();
    };
    const std::string centre = "sip:smsc@127.0.0.1:" + std::to_string(ports.port(10));
    const SmsCase cases[] = {
        {"tel:+44 20 79", "442079", false}, {"tel:040 12", "04012", true}, {"tel:0049 30", "004930", false}};
    for (const SmsCase& c : cases) {
        SCOPED_TRACE(c.participant);
        SmartPtr<ChatPtr> chat = openChat(c.participant);
        SmartPtr<OutgoingMessagePtr> m = message(chat, "Hi", true);
        Message wire = sendOne(m);
        ASSERT_FALSE(wire.isNull());
        EXPECT_EQ(centre, str(static_cast<Ovra::Sip::RequestPtr*>(wire.Raw())->getUri()->toString(false)));
        EXPECT_EQ(centre, str(wire->getTo()->getUri()->toString(false)));
        EXPECT_EQ("application/vnd.3gpp.sms", str(wire->getContentType().Value()));
        EXPECT_EQ(str(Ovra::SMS::text2sms(Bytes("4412"), true, bytes(c.digits), c.national, 0, 1,
                                          Bytes("Hi"), 0xA7, false)),
                  str(wire->getBody()));
        EXPECT_TRUE(log.contains("username:" + std::string(c.participant + 4))) << c.participant;
        EXPECT_TRUE(log.contains("smsc:4412"));
        // Answered 200: waiting for its acknowledgement.
        TestSupport::spinFor(50);
        EXPECT_TRUE(outcomes.seen.empty());
        EXPECT_EQ(str(wire->getCallId()), str(m->m_CallId));
    }

    // References: the received count, and the SMS count modulo 256.
    SmartPtr<ChatPtr> chat = openChat("tel:1234");
    chat->m_ReceivedCount = 2;
    settings().setFeatureTag(Ovra::Sip::FeatureTagPager, Bytes("+g.example.sms"));
    SmartPtr<OutgoingMessagePtr> second = message(chat, "Hi", true);
    Message wire = sendOne(second);
    ASSERT_FALSE(wire.isNull());
    ASSERT_EQ(1u, wire->getAcceptContact().Count());
    EXPECT_EQ("*", str(wire->getAcceptContact()[0].Value()));
    EXPECT_TRUE(wire->getAcceptContact()[0].Params().containsKey(Bytes("+g.example.sms")));
    EXPECT_EQ(str(Ovra::SMS::text2sms(Bytes("4412"), true, Bytes("1234"), true, 2, 1, Bytes("Hi"), 0xA7, false)),
              str(wire->getBody()));
    chat->m_SmsReference = 255;
    SmartPtr<OutgoingMessagePtr> wrapped = message(chat, "Hi", true);
    wire = sendOne(wrapped);
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ(str(Ovra::SMS::text2sms(Bytes("4412"), true, Bytes("1234"), true, 2, 0, Bytes("Hi"), 0xA7, false)),
              str(wire->getBody()));

    // Acknowledgements, by Call-ID.
    EXPECT_FALSE(chat->handleSMSACK(Bytes("unknown@nowhere"), true));
    EXPECT_TRUE(chat->handleSMSACK(second->m_CallId, true));
    EXPECT_TRUE(log.contains("Received sms/ip"));
    EXPECT_TRUE(chat->handleSMSACK(wrapped->m_CallId, false));
    EXPECT_FALSE(chat->handleSMSACK(second->m_CallId, true));
    ASSERT_TRUE(spinUntil([&] { return outcomes.seen.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"+" + str(second->getId()), "-" + str(wrapped->getId())}), outcomes.seen);
}

TEST_F(PagerForms, SmsThatCannotGo) {
    SmartPtr<ChatPtr> chat = openChat("tel:1234");
    for (const char* centre : {"", "not a uri"}) {
        settings().setSMSCenterUri(Bytes(centre));
        ASSERT_TRUE(message(chat, "Hi", true)->Send());
    }
    settings().setSMSCenterUri(bytes("sip:smsc@127.0.0.1:" + std::to_string(ports.port(10))));
    // Over 140 octets of user data: no frame, nothing sent.
    SmartPtr<OutgoingMessagePtr> tooLong = message(chat, std::string(141, 'x'), true);
    ASSERT_TRUE(tooLong->Send());
    ASSERT_TRUE(spinUntil([&] { return outcomes.seen.size() == 3; }));
    EXPECT_EQ(2u, log.count("No SMS center uri specified!"));
    for (const std::string& o : outcomes.seen) EXPECT_EQ('-', o[0]);
    EXPECT_TRUE(chat->m_Queue.isEmpty());
    EXPECT_TRUE(chat->m_PendingSmsAcks.isEmpty());
}

TEST_F(PagerForms, TessalSms) {
    settings().setUseTessalSMS(true);
    settings().setTessalSMSDomain(Bytes("sms.example.test"));
    SmartPtr<ChatPtr> chat = openChat(peer());
    SmartPtr<OutgoingMessagePtr> m = message(chat, "Hi", true, "sip:4420@example.test");
    m->setDeliveryReport(true);
    Message wire = sendOne(m, {"\r\nAccept: text/plain\r\n", "\r\nX-Tessal-Content: sms/text\r\n",
                               "\r\nX-Tessal-DeliveryReport: true\r\n",
                               "\r\nContent-Type: text/plain; ?charset=UTF-8\r\n"});
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("sip:4420@sms.example.test",
              str(static_cast<Ovra::Sip::RequestPtr*>(wire.Raw())->getUri()->toString(false)));
    EXPECT_EQ("sip:4420@sms.example.test", str(wire->getTo()->getUri()->toString(false)));
    EXPECT_EQ("sip:alice@example.test", str(wire->getFrom()->getUri()->toString(false)));
    EXPECT_FALSE(wire->getFrom()->Tag().isEmpty());
    EXPECT_EQ("Hi", str(wire->getBody()));
    ASSERT_TRUE(spinUntil([&] { return outcomes.seen.size() == 1; }));
    EXPECT_EQ("+" + str(m->getId()), outcomes.seen[0]);
    // Its 2xx was its outcome: an acknowledgement does not name it.
    EXPECT_FALSE(chat->handleSMSACK(m->m_CallId, true));

    settings().setTessalSMSUse7bitGsm(true);
    wire = sendOne(message(chat, "\xE2\x82\xAC", true), {"\r\nX-Tessal-DeliveryReport: false\r\n"});
    ASSERT_FALSE(wire.isNull());
    EXPECT_EQ("\x1B\x65", str(wire->getBody()));
    wire = sendOne(message(chat, "\xFF", true), {"\r\nContent-Type: text/plain; ?charset=UTF-8\r\n"});
    ASSERT_FALSE(wire.isNull());
    EXPECT_TRUE(wire->getBody().isEmpty());
}

TEST_F(PagerForms, TypingAnnouncedOnChanges) {
    SmartPtr<ChatPtr> chat = openChat(peer(), true);
    chat->sendTypingNotification(true);
    EXPECT_TRUE(chat->m_Queue.isEmpty());  // switch off
    settings().setIsComposingPager(true);
    SmartPtr<ChatPtr> idleFirst = openChat(peer());
    idleFirst->sendTypingNotification(false);
    EXPECT_TRUE(idleFirst->m_Queue.isEmpty());

    const std::vector<std::string> typing = {"\r\nContent-Type: application/im-iscomposing\\+xml\r\n"};
    Message wire = capture(chat, [&] { chat->sendTypingNotification(true); }, typing);
    ASSERT_FALSE(wire.isNull());
    EXPECT_TRUE(has(str(wire->getBody()), "<state>active</state>"));
    EXPECT_TRUE(has(str(wire->getBody()), "<refresh>120</refresh>"));
    chat->sendTypingNotification(true);
    EXPECT_TRUE(chat->m_Queue.isEmpty());
    // The refresh timer came round: the next call announces again.
    chat->cbUpdateOurIsComposing(chat->m_OurIsComposing);
    wire = capture(chat, [&] { chat->sendTypingNotification(true); }, typing);
    ASSERT_FALSE(wire.isNull());
    EXPECT_TRUE(has(str(wire->getBody()), "<state>active</state>"));
    wire = capture(chat, [&] { chat->sendTypingNotification(false); }, typing);
    ASSERT_FALSE(wire.isNull());
    EXPECT_TRUE(has(str(wire->getBody()), "<state>idle</state>"));
    chat->sendTypingNotification(false);
    EXPECT_TRUE(chat->m_Queue.isEmpty());
}

TEST_F(PagerForms, PeerTypingAndNotifications) {
    SmartPtr<ChatPtr> chat = openChat(peer());
    Typing typing;
    Ovra::Events::Connect(chat->sigIsComposing, &typing, &Typing::onIsComposing);
    Ovra::Events::Connect(chat->m_Participants->sigParticipantModified, &typing, &Typing::onModified);
    const auto incoming = [&](const Bytes& content) {
        SmartPtr<Ovra::Sip::Pager::IncomingMessagePtr> m(new Ovra::Sip::Pager::IncomingMessagePtr);
        m->Initialize(chat.Raw());
        m->m_ContentType = Bytes("application/im-iscomposing+xml");
        m->setContent(content);
        return SmartPtr<Ovra::IM::IncomingMessagePtr>(m.Raw());
    };
    const Bytes active = Ovra::IsComposing::GenerateXML(Bytes("text/plain"), true);
    chat->handleIsComposing(incoming(active));  // switch off
    settings().setIsComposingPager(true);
    chat->handleIsComposing(incoming(Bytes("<isComposing")));
    spinFor(20);
    EXPECT_TRUE(typing.seen.empty());
    EXPECT_EQ(0, typing.modified);

    chat->handleIsComposing(incoming(active));
    EXPECT_TRUE(typing.seen.empty());  // queued
    ASSERT_TRUE(spinUntil([&] { return typing.seen.size() == 1 && typing.modified == 1; }));
    EXPECT_EQ(peer() + " active", typing.seen[0]);
    EXPECT_TRUE(chat->m_Participants->getParticipant(0u)->m_IsComposing->isActive());
    chat->stopIsComposing(incoming(Bytes()));
    ASSERT_TRUE(spinUntil([&] { return typing.seen.size() == 2; }));
    EXPECT_EQ(peer() + " idle", typing.seen[1]);

    // A notification waits behind a message in flight.
    Interop::SippSession session;
    ASSERT_TRUE(startAnswers(session, {"200;X-Case: first", "200;X-Case: notification"}));
    SmartPtr<OutgoingMessagePtr> first = message(chat, "first");
    ASSERT_TRUE(first->Send());
    Ovra::Date date;
    ASSERT_TRUE(date.set(2026, 5, 4, 12, 16, 49, 0, 0));
    chat->sendDispositionNotification(Bytes("msg-7"), date, Ovra::IMDN::ImdnDisplay, false);
    EXPECT_EQ(2u, chat->m_Queue.Count());
    ASSERT_TRUE(spinUntil([&] { return chat->m_Queue.isEmpty(); }));
    const auto wire = finishScript(session, "MESSAGE");
    ASSERT_EQ(2u, wire.size());
    EXPECT_EQ("first", str(wire[0]->getBody()));
    EXPECT_EQ("message/imdn+xml", str(wire[1]->getContentType().Value()));
    EXPECT_EQ(peer(), str(wire[1]->getTo()->getUri()->toString(false)));
    const std::string imdn = str(wire[1]->getBody());
    EXPECT_TRUE(has(imdn, "<message-id>msg-7</message-id>")) << imdn;
    EXPECT_TRUE(has(imdn, "sip:alice@example.test")) << imdn;
    EXPECT_TRUE(has(imdn, "<display-notification>")) << imdn;
    EXPECT_TRUE(has(imdn, "2026-05-04T12:16:49")) << imdn;
    SmartPtr<ChatPtr> nobody = openChat("");
    nobody->sendDispositionNotification(Bytes("msg-8"), Ovra::Date(), Ovra::IMDN::ImdnDisplay, false);
    EXPECT_TRUE(nobody->m_Queue.isEmpty());
}

}  // namespace
