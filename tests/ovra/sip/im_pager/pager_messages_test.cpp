// The page-mode chat's life cycle and its messages, without a wire.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QHostAddress>
#include <QUdpSocket>

#include "ovra/net/qt/factory.h"
#include "ovra/sip/im_pager/pager_incoming.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

using namespace Ovra;
using namespace Ovra::Sip::Pager;
using Core::Refcounting::SmartPtr;

namespace {

std::string str(const Bytes& b) { return b.isNull() ? std::string() : std::string(b.Ptr(), b.Length()); }

class FlaggedChat : public ChatPtr {
public:
    explicit FlaggedChat(bool& destroyed) : ChatPtr(0xA7), m_Destroyed(destroyed) {}
    ~FlaggedChat() override { m_Destroyed = true; }

private:
    bool& m_Destroyed;
};

class Opened : public Events::Object {
public:
    void onOpened(SmartPtr<IM::ChatPtr>) { ++count; }
    int count = 0;
};

Container::List<SmartPtr<IM::ParticipantPtr> > peer(const char* uri) {
    SmartPtr<IM::ParticipantPtr> p(new IM::ParticipantPtr);
    p->m_Uri = Sip::parseUri(Bytes(uri));
    Container::List<SmartPtr<IM::ParticipantPtr> > list;
    list.Append(p);
    return list;
}

class PagerLifeCycle : public ::testing::Test {
protected:
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<MessengerPtr> messenger{new MessengerPtr(Bytes("5550"), 0xA7)};
};

TEST_F(PagerLifeCycle, OpenAcceptAndClose) {
    SmartPtr<ChatPtr> chat(static_cast<ChatPtr*>(messenger->initializeChat().Raw()));
    Opened opened;
    Events::Connect(chat->sigOpened, &opened, &Opened::onOpened);
    for (bool cpim : {true, false}) {
        ASSERT_TRUE(chat->Open(peer("sip:bob@example.test"), Bytes(), false, cpim));
        EXPECT_TRUE(chat->isOpen());
        EXPECT_EQ(cpim, chat->m_UseCpim);
    }
    EXPECT_EQ(2u, chat->m_Participants->m_List.Count());
    EXPECT_EQ(1u, messenger->m_Chats.Count());
    EXPECT_EQ(0, opened.count);  // on a later turn
    EXPECT_TRUE(TestSupport::spinUntil([&] { return opened.count == 2; }));
    EXPECT_FALSE(chat->isGroupChat());
    EXPECT_EQ(4, chat->createNewOutgoingMessage(false)->State());

    EXPECT_TRUE(chat->Close());
    EXPECT_TRUE(messenger->m_Chats.isEmpty());
    EXPECT_TRUE(chat->isOpen());
    // Unbound: Open is refused, Send too.
    EXPECT_FALSE(chat->Open(peer("sip:bob@example.test"), Bytes(), false, false));
    EXPECT_TRUE(log.contains("m_Context"));
    EXPECT_FALSE(chat->createNewOutgoingMessage(false)->Send());
    EXPECT_TRUE(chat->m_Queue.isEmpty());

    // An incoming chat: made by Initialize, opened by Accept.
    SmartPtr<ChatPtr> incoming(new ChatPtr(0xA7));
    ASSERT_TRUE(incoming->Initialize(messenger.Raw(), peer("sip:carol@example.test"), true,
                                     Bytes("the text")));
    EXPECT_FALSE(incoming->isOpen());
    EXPECT_TRUE(incoming->Accept());
    EXPECT_TRUE(incoming->isOpen());
    EXPECT_FALSE(incoming->m_UseCpim);
    EXPECT_TRUE(incoming->isSMSMessage());
    EXPECT_EQ("the text", str(incoming->getSubject()));
    EXPECT_EQ("the text", str(incoming->SMSMessage()));
    incoming->Close();
}

TEST_F(PagerLifeCycle, OutgoingMessage) {
    bool destroyed = false;
    SmartPtr<ChatPtr> chat(new FlaggedChat(destroyed));
    chat->Initialize(messenger.Raw(), peer("sip:bob@example.test"), false, Bytes());
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        SmartPtr<IM::OutgoingMessagePtr> m = chat->createNewOutgoingMessage(false);
        EXPECT_EQ(0, m->getErrorCode());
        EXPECT_EQ(0, m->getIsDisplayError());
        EXPECT_TRUE(m->getStatusLineText().isEmpty());
        EXPECT_EQ(2, m->getDirection());
        const std::string id = str(m->getId());
        EXPECT_GE(id.size(), 21u);
        EXPECT_LE(id.size(), 32u);
        ids.insert(id);
    }
    EXPECT_EQ(20u, ids.size());
    EXPECT_TRUE(log.contains("OutgoingMessage()"));
    EXPECT_TRUE(log.contains("~OutgoingMessage()"));

    SmartPtr<IM::OutgoingMessagePtr> m = chat->createNewOutgoingMessage(false);
    m->setBody(Bytes("body"));
    m->setSubject(Bytes("subject"));
    m->setFrom(Sip::parseUri(Bytes("sip:mallory@example.test")));
    EXPECT_EQ("body", str(m->getSubject()));

    // Without a chat.
    SmartPtr<OutgoingMessagePtr> lone(new OutgoingMessagePtr(false));
    EXPECT_FALSE(lone->Send());
    EXPECT_TRUE(log.contains("m_ChatContext"));

    // The last message of a closed chat takes the chat with it.
    chat->Close();
    chat = nullptr;
    EXPECT_FALSE(destroyed);
    m = nullptr;
    EXPECT_TRUE(destroyed);
}

// Closed while its MESSAGE is in flight, the chat lets go of its waiting
// messages: the last holders of chat and message free both.
TEST_F(PagerLifeCycle, ClosingWithAMessageInFlightFreesChatAndMessage) {
    TestSupport::PortBlock ports;
    ASSERT_NE(0, ports.first());
    QUdpSocket server;  // takes the MESSAGE and never answers
    ASSERT_TRUE(server.bind(QHostAddress::LocalHost, ports.port(TestSupport::PortBlock::kSize - 1)));
    Sip::ServerSettings settings;
    settings.setAddress(Net::Address(Bytes("127.0.0.1"), server.localPort()));
    SmartPtr<Net::FactoryPtr> factory = Net::createFactory();
    SmartPtr<Sip::StackPtr> stack(new Sip::StackPtr);
    stack->setServerSettings(settings);
    ASSERT_TRUE(stack->Initialize(factory, false, ports.first()));
    ASSERT_TRUE(messenger->Initialize(stack));

    const std::string bob = "sip:bob@127.0.0.1:" + std::to_string(server.localPort());
    bool destroyed = false;
    {
        SmartPtr<ChatPtr> chat(new FlaggedChat(destroyed));
        ASSERT_TRUE(chat->Initialize(messenger.Raw(), peer(bob.c_str()), false, Bytes()));
        ASSERT_TRUE(chat->Open(peer(bob.c_str()), Bytes(), false, false));
        SmartPtr<IM::OutgoingMessagePtr> m = chat->createNewOutgoingMessage(false);
        m->setBody(Bytes("hello"));
        m->setTo(Sip::parseUri(Bytes(bob.c_str())));
        ASSERT_TRUE(m->Send());
        ASSERT_TRUE(TestSupport::spinUntil([&] { return server.hasPendingDatagrams(); }))
            << testing::PrintToString(log.messages());
        ASSERT_FALSE(chat->m_Queue.isEmpty()) << "in flight";
        chat->Close();
    }
    EXPECT_TRUE(destroyed);
    stack->Terminate();
}

struct Unwrapping {
    const char* name;
    const char* contentType;
    const char* body;
    const char* wantType;
    const char* wantContent;
    const char* wantId;
    const char* wantDisposition;
};

TEST_F(PagerLifeCycle, IncomingMessageUnwrapsCpim) {
    const char* envelope =
        "From: <sip:bob@example.test>\r\n"
        "To: <sip:alice@example.test>\r\n"
        "NS: imdn <urn:ietf:params:imdn>\r\n"
        "imdn.Message-ID: 34jk324j\r\n"
        "DateTime: 2006-04-04T12:16:49-05:00\r\n"
        "imdn.Disposition-Notification: positive-delivery, display\r\n"
        "\r\n";
    const std::string cpim = std::string(envelope) +
                             "Content-Type: text/plain; charset=utf-8\r\n\r\nHello";
    const std::string imdn = std::string(envelope) +
                             "Content-Type: message/imdn+xml\r\nContent-Disposition: notification\r\n\r\n<imdn/>";
    const std::string broken = std::string(envelope) + "no header here";
    const Unwrapping cases[] = {
        {"plain", "text/plain", "Hello", "text/plain", "Hello", "", ""},
        {"cpim", "message/cpim", cpim.c_str(), "text/plain", "Hello", "34jk324j", ""},
        {"capitals", "Message/CPIM", cpim.c_str(), "text/plain", "Hello", "34jk324j", ""},
        {"notification", "message/cpim", imdn.c_str(), "message/imdn+xml", "<imdn/>", "34jk324j",
         "notification"},
        {"broken inner", "message/cpim", broken.c_str(), "message/cpim", "", "34jk324j", ""},
    };
    for (const Unwrapping& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<IncomingMessagePtr> m(new IncomingMessagePtr);
        m->m_ContentType = Bytes(c.contentType);
        m->setContent(Bytes(c.body));
        EXPECT_EQ(c.wantType, str(m->getContentType()));
        EXPECT_EQ(c.wantContent, str(m->getContent()));
        EXPECT_EQ(c.wantId, str(m->getId()));
        EXPECT_EQ(c.wantDisposition, str(m->getContentDisposition()));
        if (c.wantId[0]) {
            EXPECT_EQ("sip:bob@example.test", str(m->getSender()->toString(false)));
            EXPECT_EQ(2u, m->getDispositionNotifications().Count());
        }
    }
    EXPECT_TRUE(log.contains("IncomingMessagePtr()"));

    // Without DateTime: the default date.
    SmartPtr<IncomingMessagePtr> undated(new IncomingMessagePtr);
    undated->m_ContentType = Bytes("message/cpim");
    undated->setContent(Bytes("From: <sip:bob@example.test>\r\n\r\nContent-Type: text/plain\r\n\r\nx"));
    EXPECT_TRUE(undated->getTimestamp() == Date());

    // Bound to a chat: the chat's peer, whatever the envelope said.
    SmartPtr<ChatPtr> chat(new ChatPtr(0xA7));
    chat->Initialize(messenger.Raw(), peer("sip:carol@example.test"), false, Bytes());
    SmartPtr<IncomingMessagePtr> plain(new IncomingMessagePtr);
    plain->Initialize(chat.Raw());
    plain->m_ContentType = Bytes("text/plain");
    plain->setContent(Bytes("hi"));
    EXPECT_EQ("sip:carol@example.test", str(plain->getSender()->toString(false)));
    EXPECT_TRUE(plain->getId().isEmpty());
    chat->Close();
}

}  // namespace
