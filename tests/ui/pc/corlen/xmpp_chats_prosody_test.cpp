// One-to-one chats of the core over prosody on loopback with STARTTLS:
// two cores (or three, with a second device of Alice's) talk both ways with
// typing and receipts, a message waits on the server for an offline
// contact, the history (and the conversation's entry in the call and chat
// history) lasts over a new sign-in, a message written while
// the server is away goes out once it is back, and what a stranger or a
// broken client sends is handled. Through a relay that cuts the
// connection, nothing is lost and nothing shows twice.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QCryptographicHash>
#include <QXmppDataForm.h>
#include <QXmppDiscoveryIq.h>
#include <QXmppDiscoveryManager.h>
#include <QXmppMessage.h>
#include <QXmppPresence.h>
#include <QXmppMessageReceiptManager.h>
#include <QXmppUtils.h>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/xmpp_service/archive_catch_up.h"
#include "platform/corlen/xmpp_service/chat_channel.h"
#include "platform/corlen/xmpp_service/chat_history.h"
#include "platform/corlen/xmpp_service/stream_scanner.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/odd_message.h"
#include "tests/support/tcp_relay.h"
#include "tests/ui/pc/corlen/prosody_core.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/secure_prosody.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using PondrelTest::Core;
using PondrelTest::kWaitMs;
using PondrelTest::Prosody;
using TestSupport::spinUntil;

const QString kAlice = QStringLiteral("alice@localhost");
const QString kBob = QStringLiteral("bob@localhost");

// The core's chat session with that peer, or null.
CommunicationSession* chatWith(Core& core, const QString& peer) {
    if (!core.client.getSession()) return nullptr;
    for (CommunicationSession* session : core.client.getSession()->getCommsSessionController()->commsList())
        if (session->getChatInterface() && session->jid() == peer) return session;
    return nullptr;
}

ChatInterface* chatOf(Core& core, const QString& peer) {
    CommunicationSession* session = chatWith(core, peer);
    return session ? session->getChatInterface() : nullptr;
}

// The texts of the chat's model, each marked with its direction: "> " the
// user's own, "< " the peer's.
QStringList shown(Core& core, const QString& peer) {
    ChatInterface* chat = chatOf(core, peer);
    QStringList texts;
    if (!chat || !chat->getChatModel()) return texts;
    for (const Corlen::Data::Message::Data& message : chat->getChatModel()->getMessages())
        texts << (message.direction == 0 ? QStringLiteral("> ") : QStringLiteral("< ")) + message.text;
    return texts;
}

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class XmppChatsProsodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        const QString error = m_Server.start({{QStringLiteral("alice"), Prosody::password("alice")},
                                              {QStringLiteral("bob"), Prosody::password("bob")}},
                                             {QStringLiteral("mallory")}, moreContacts());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(m_Documents.listen());
        m_Documents.serve(QStringLiteral("/xmpp.json"), m_Server.document());
    }
    // Contacts without accounts in each roster, besides the users.
    virtual int moreContacts() const { return 0; }
    void TearDown() override {
        for (const std::string& line : m_Log.messages())
            for (const char* user : {"alice", "bob"})
                EXPECT_EQ(line.find(Prosody::password(user).toStdString()), std::string::npos) << line;
    }

    std::unique_ptr<Core> core(const QString& dataFolder = QString()) {
        auto made = std::make_unique<Core>(m_Documents.url(QStringLiteral("/xmpp.json")));
        if (!dataFolder.isEmpty()) made->keepDataIn(dataFolder);
        return made;
    }
    // Opens the chat as the contact's Chat action does.
    static void startChat(Core& core, const QString& peer) {
        Corlen::Contacts::IContact* contact = core.contact(peer);
        ASSERT_TRUE(contact) << peer.toStdString();
        core.client.getSession()->getCommsSessionController()->createChat({Corlen::Contacts::ContactPtr(contact)});
        ASSERT_TRUE(chatOf(core, peer));
    }
    // A plain client of the server, for what the cores cannot be made to send.
    // What it receives is watched from before it signs in, so what the
    // server kept for the user is seen too.
    std::unique_ptr<QXmppClient> plainClient(const QString& user, QList<QXmppMessage>* received = nullptr) {
        auto client = m_Server.client(user, Prosody::password(user), QStringLiteral("plain"));
        if (received)
            QObject::connect(client.get(), &QXmppClient::messageReceived,
                             [received](const QXmppMessage& message) { received->append(message); });
        EXPECT_TRUE(spinUntil([&] { return client->isConnected(); }, kWaitMs));
        return client;
    }

    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QTemporaryDir m_Data;
    PondrelTest::SecureProsody m_Server;
    TestSupport::DocumentServer m_Documents;
};

TEST_F(XmppChatsProsodyTest, AliceAndBobChatBothWaysWithTypingAndReceipts) {
    auto alice = core(m_Data.filePath(QStringLiteral("alice")));
    auto bob = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) && bob->contact(kAlice); }, kWaitMs));
    QSignalSpy bobsSessions(bob->client.getSession()->getCommsSessionController(),
                            &Corlen::Controllers::CommsSessionController::sessionCreated);

    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Hello Bob, see https://example.test :)"));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, kAlice).size() == 1; }, kWaitMs)) << joined(shown(*bob, kAlice));
    EXPECT_EQ(shown(*bob, kAlice), QStringList{QStringLiteral("< Hello Bob, see https://example.test :)")});
    EXPECT_EQ(shown(*alice, kBob), QStringList{QStringLiteral("> Hello Bob, see https://example.test :)")});
    // Unread on his side until a window shows it; her own is never unread.
    EXPECT_EQ(chatOf(*bob, kAlice)->getUnreadMessageCount(), 1);
    EXPECT_EQ(chatOf(*alice, kBob)->getUnreadMessageCount(), 0);
    // Bob's chat came in: his windows are told it is incoming, with the
    // message as the reason for the toast.
    ASSERT_EQ(bobsSessions.count(), 1);
    EXPECT_TRUE(bobsSessions.first().at(1).toBool());
    EXPECT_EQ(chatOf(*bob, kAlice)->getReasonText(), QStringLiteral("Hello Bob, see https://example.test :)"));
    EXPECT_TRUE(chatWith(*bob, kAlice)->chatActive());
    // Bob's client confirmed it: Alice's history says delivered.
    const QString alicesHistory = m_Data.filePath(QStringLiteral("alice/chats/alice@localhost"));
    EXPECT_TRUE(spinUntil([&] {
        const QList<Corlen::XmppService::ChatMessage> stored = Corlen::XmppService::ChatHistory(alicesHistory).messages(kBob);
        return stored.size() == 1 && stored.first().delivered;
    }, kWaitMs));

    // Bob types: Alice's chat names him among the typers, until he sends.
    QSignalSpy typers(chatOf(*alice, kBob), &ChatInterface::typersChanged);
    chatOf(*bob, kAlice)->setTyping(true);
    ASSERT_TRUE(spinUntil([&] { return !typers.isEmpty() && typers.last().first().toStringList() == QStringList{kBob}; }, kWaitMs));
    chatOf(*bob, kAlice)->sendMessage(QStringLiteral("Hi Alice"));
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 2; }, kWaitMs));
    EXPECT_EQ(shown(*alice, kBob).last(), QStringLiteral("< Hi Alice"));
    EXPECT_TRUE(typers.last().first().toStringList().isEmpty());
    // A second start brings the running chat forward; no second chat.
    QSignalSpy ready(alice->client.getSession()->getCommsSessionController(),
                     &Corlen::Controllers::CommsSessionController::sessionReady);
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(alice->client.getSession()->getCommsSessionController()->commsList().size(), 1);
}

TEST_F(XmppChatsProsodyTest, BobOfflineReceivesAtHisNextSignIn) {
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Call me when you are back"));
    EXPECT_EQ(shown(*alice, kBob), QStringList{QStringLiteral("> Call me when you are back")});

    auto bob = core();
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, kAlice).size() == 1; }, kWaitMs));
    EXPECT_EQ(shown(*bob, kAlice), QStringList{QStringLiteral("< Call me when you are back")});
}

// Typing to a contact who is offline tells nobody: he finds only the
// message when he signs in.
TEST_F(XmppChatsProsodyTest, TypingToAnOfflineContactSendsNoChatState) {
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    chatOf(*alice, kBob)->setTyping(true);
    chatOf(*alice, kBob)->setTyping(false);
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Read this later"));

    QList<QXmppMessage> received;
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"), &received);
    ASSERT_TRUE(spinUntil([&] {
        return std::any_of(received.cbegin(), received.cend(), [](const QXmppMessage& message) {
            return message.body() == QLatin1String("Read this later");
        });
    }, kWaitMs));
    spinUntil([] { return false; }, 300);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().body(), QStringLiteral("Read this later"));
}

// The chat states an online contact reads: writing, then paused while the
// text waits in the input, then active once the input is empty.
TEST_F(XmppChatsProsodyTest, TypingThatStopsWithTextLeftIsPaused) {
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    QList<QXmppMessage> received;
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"), &received);
    ASSERT_TRUE(spinUntil([&] {
        return alice->contact(kBob) && alice->contact(kBob)->getPresenceData() &&
               alice->contact(kBob)->getPresenceData()->online();
    }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    ChatInterface* chat = chatOf(*alice, kBob);
    chat->setTyping(true);
    chat->pauseTyping();
    chat->setTyping(true);
    chat->setTyping(false);
    const QList<QXmppMessage::State> expected{QXmppMessage::Composing, QXmppMessage::Paused, QXmppMessage::Composing,
                                              QXmppMessage::Active};
    QList<QXmppMessage::State> states;
    ASSERT_TRUE(spinUntil([&] {
        states.clear();
        for (const QXmppMessage& message : qAsConst(received))
            if (message.body().isEmpty() && message.state() != QXmppMessage::None) states << message.state();
        return states.size() >= expected.size();
    }, kWaitMs)) << states.size();
    EXPECT_EQ(states, expected);
}

TEST_F(XmppChatsProsodyTest, TheHistoryLastsOverANewSignIn) {
    const QString folder = m_Data.filePath(QStringLiteral("alice"));
    auto bob = core();
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    {
        auto alice = core(folder);
        ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
        ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
        chatOf(*alice, kBob)->sendMessage(QStringLiteral("First"));
        ASSERT_TRUE(spinUntil([&] { return chatOf(*bob, kAlice) != nullptr; }, kWaitMs));
        chatOf(*bob, kAlice)->sendMessage(QStringLiteral("Second"));
        ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 2; }, kWaitMs));
        ASSERT_TRUE(alice->signOut());
    }
    auto alice = core(folder);
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    EXPECT_EQ(shown(*alice, kBob), (QStringList{QStringLiteral("> First"), QStringLiteral("< Second")}));
    // The conversation ended with the sign-out and is in her history.
    using Record = Corlen::HistoryService::HistoryRecord;
    const QList<Record> records = alice->client.getSession()->getCommsDb()->records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().kind, Record::Kind::Chat);
    EXPECT_EQ(records.first().direction, Record::Direction::Outgoing);
    EXPECT_EQ(records.first().address, kBob);
    EXPECT_EQ(records.first().detail, QStringLiteral("Second"));
    // Bob's core kept no folder: his history lived in memory only.
    EXPECT_FALSE(QDir(m_Data.filePath(QStringLiteral("bob"))).exists());
}

TEST_F(XmppChatsProsodyTest, AMessageWrittenWhileTheServerIsAwayArrivesOnce) {
    auto alice = core();
    auto bob = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    ASSERT_TRUE(m_Server.prosody().stop());
    ASSERT_TRUE(spinUntil([&] { return alice->xmpp()->getState() != Corlen::Sessions::SubSession::Connected; }, kWaitMs));
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Written offline"));
    ASSERT_TRUE(m_Server.prosody().restart()) << m_Server.prosody().error().toStdString();
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, kAlice).size() == 1; }, kWaitMs)) << joined(shown(*bob, kAlice));
    // Time for a second copy to arrive, were one sent: Bob writes back and
    // his answer reaches Alice after anything she sent before.
    chatOf(*bob, kAlice)->sendMessage(QStringLiteral("Got it"));
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 2; }, kWaitMs));
    EXPECT_EQ(shown(*bob, kAlice), (QStringList{QStringLiteral("< Written offline"), QStringLiteral("> Got it")}));
    EXPECT_EQ(shown(*alice, kBob), (QStringList{QStringLiteral("> Written offline"), QStringLiteral("< Got it")}));
}

TEST_F(XmppChatsProsodyTest, AlicesSecondDeviceSeesBothSides) {
    auto alice = core();
    auto alicesLaptop = core();
    auto bob = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(alicesLaptop->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) && bob->contact(kAlice); }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("From the desk"));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, kAlice).size() == 1; }, kWaitMs));
    chatOf(*bob, kAlice)->sendMessage(QStringLiteral("To both"));
    ASSERT_TRUE(spinUntil([&] { return shown(*alicesLaptop, kBob).size() == 2; }, kWaitMs))
        << joined(shown(*alicesLaptop, kBob));
    EXPECT_EQ(shown(*alicesLaptop, kBob), (QStringList{QStringLiteral("> From the desk"), QStringLiteral("< To both")}));
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 2; }, kWaitMs));
    EXPECT_EQ(shown(*alice, kBob), (QStringList{QStringLiteral("> From the desk"), QStringLiteral("< To both")}));
}

TEST_F(XmppChatsProsodyTest, AFreshMachineReadsTheRecentConversationFromTheArchive) {
    auto bob = core();
    ASSERT_TRUE(bob->signInAndWait(QStringLiteral("bob")));
    {
        auto alice = core(m_Data.filePath(QStringLiteral("desk")));
        ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
        ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(startChat(*alice, kBob));
        chatOf(*alice, kBob)->sendMessage(QStringLiteral("Asked at the desk"));
        ASSERT_TRUE(spinUntil([&] { return chatOf(*bob, kAlice) != nullptr; }, kWaitMs));
        chatOf(*bob, kAlice)->sendMessage(QStringLiteral("Answered"));
        ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 2; }, kWaitMs));
        ASSERT_TRUE(alice->signOut());
    }
    auto laptop = core(m_Data.filePath(QStringLiteral("laptop")));
    ASSERT_TRUE(laptop->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return laptop->contact(kBob) != nullptr; }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(startChat(*laptop, kBob));
    ASSERT_TRUE(spinUntil([&] { return shown(*laptop, kBob).size() == 2; }, kWaitMs)) << joined(shown(*laptop, kBob));
    EXPECT_EQ(shown(*laptop, kBob), (QStringList{QStringLiteral("> Asked at the desk"), QStringLiteral("< Answered")}));
    // What the archive gives back was read at the desk.
    EXPECT_EQ(chatOf(*laptop, kBob)->getUnreadMessageCount(), 0);
}

// Someone outside the roster is shown by the address, in a chat of his own,
// and gets no receipt that would tell him Alice is online; a contact does.
TEST_F(XmppChatsProsodyTest, AStrangersMessageIsShownFromHisAddress) {
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    // Each sends Alice a message asking for a receipt; the spy sees the
    // receipts that come back.
    auto asking = [&](const QString& user, const QString& text, std::unique_ptr<QXmppClient>& client) {
        client = plainClient(user);
        auto* receipts = new QXmppMessageReceiptManager;
        client->addExtension(receipts);
        auto confirmed = std::make_unique<QSignalSpy>(receipts, &QXmppMessageReceiptManager::messageDelivered);
        QXmppMessage message(QString(), kAlice, text);
        message.setType(QXmppMessage::Chat);
        message.setId(user + QStringLiteral("-1"));
        message.setReceiptRequested(true);
        client->sendPacket(message);
        return confirmed;
    };
    std::unique_ptr<QXmppClient> mallory, bob;
    const auto mallorysConfirmed = asking(QStringLiteral("mallory"), QStringLiteral("Who am I?"), mallory);
    const QString address = QStringLiteral("mallory@localhost");
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, address).size() == 1; }, kWaitMs));
    const auto bobsConfirmed = asking(QStringLiteral("bob"), QStringLiteral("It is Bob"), bob);
    ASSERT_TRUE(spinUntil([&] { return !bobsConfirmed->isEmpty(); }, kWaitMs));
    EXPECT_EQ(bobsConfirmed->first().at(1).toString(), QStringLiteral("bob-1"));
    spinUntil([] { return false; }, 500);
    EXPECT_TRUE(mallorysConfirmed->isEmpty());
    EXPECT_EQ(shown(*alice, address), QStringList{QStringLiteral("< Who am I?")});
    Corlen::Contacts::IContact* shownAs = chatWith(*alice, address)->getContact();
    ASSERT_TRUE(shownAs);
    EXPECT_TRUE(shownAs->isTemporary());
    EXPECT_EQ(shownAs->getDisplayName(), address);
    EXPECT_EQ(alice->contact(address), nullptr);
}

// XEP-0115's verification string of a disco#info answer, hashed as "sha-1"
// asks: identities, then features, then extended forms, each sorted.
QString capabilitiesHashOf(const QXmppDiscoveryIq& info) {
    QStringList identities;
    for (const QXmppDiscoveryIq::Identity& identity : info.identities())
        identities << identity.category() + QLatin1Char('/') + identity.type() + QLatin1Char('/') +
                          identity.language() + QLatin1Char('/') + identity.name();
    std::sort(identities.begin(), identities.end());
    QStringList features = info.features();
    std::sort(features.begin(), features.end());
    QString text;
    for (const QString& line : identities + features) text += line + QLatin1Char('<');
    if (!info.form().isNull()) {
        QList<QXmppDataForm::Field> fields = info.form().fields();
        std::sort(fields.begin(), fields.end(),
                  [](const QXmppDataForm::Field& one, const QXmppDataForm::Field& other) { return one.key() < other.key(); });
        for (const QXmppDataForm::Field& field : qAsConst(fields)) {
            if (field.key() == QLatin1String("FORM_TYPE")) {
                text = text + field.value().toString() + QLatin1Char('<');
                continue;
            }
            text += field.key() + QLatin1Char('<');
            QStringList values = field.value().toStringList();
            if (values.isEmpty()) values << field.value().toString();
            std::sort(values.begin(), values.end());
            for (const QString& value : qAsConst(values)) text += value + QLatin1Char('<');
        }
    }
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

// What another client learns of the core's features from its presence and
// its disco#info answer: each feature once, and the advertised hash is the
// one the answer verifies to, so a strict peer may trust and cache it.
TEST_F(XmppChatsProsodyTest, TheAdvertisedCapabilitiesVerifyAgainstTheServedFeatures) {
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    QXmppPresence seen;
    QObject::connect(bob.get(), &QXmppClient::presenceReceived, [&](const QXmppPresence& presence) {
        if (QXmppUtils::jidToBareJid(presence.from()) == kAlice && !presence.capabilityVer().isEmpty()) seen = presence;
    });
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return !seen.capabilityVer().isEmpty(); }, kWaitMs));
    EXPECT_EQ(seen.capabilityHash(), QStringLiteral("sha-1"));

    auto* discovery = bob->findExtension<QXmppDiscoveryManager>();
    ASSERT_TRUE(discovery);
    std::optional<QXmppDiscoveryIq> info;
    QObject::connect(discovery, &QXmppDiscoveryManager::infoReceived, [&](const QXmppDiscoveryIq& answer) {
        if (answer.from() == seen.from()) info = answer;
    });
    discovery->requestInfo(seen.from(), seen.capabilityNode() + QLatin1Char('#') +
                                            QString::fromLatin1(seen.capabilityVer().toBase64()));
    ASSERT_TRUE(spinUntil([&] { return info.has_value(); }, kWaitMs));
    const QStringList features = info->features();
    EXPECT_EQ(QSet<QString>(features.begin(), features.end()).size(), features.size()) << joined(features);
    EXPECT_TRUE(features.contains(QStringLiteral("jabber:x:conference"))) << joined(features);
    EXPECT_EQ(capabilitiesHashOf(*info), QString::fromLatin1(seen.capabilityVer().toBase64()));
}

// Alice reaches the server through a relay of the case's own (TLS passes
// through it untouched) that resets or black-holes her connection; Bob is a
// plain client straight to the server.
class XmppConnectionCutTest : public XmppChatsProsodyTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(XmppChatsProsodyTest::SetUp());
        m_Relay = std::make_unique<TestSupport::TcpRelay>(m_Server.prosody().port());
        ASSERT_TRUE(m_Relay->listen());
        m_Documents.serve(QStringLiteral("/relayed.json"), m_Server.document(false, m_Relay->port()));
    }
    std::unique_ptr<Core> relayedAlice(const QString& dataFolder) {
        auto alice = std::make_unique<Core>(m_Documents.url(QStringLiteral("/relayed.json")));
        alice->keepDataIn(dataFolder);
        Corlen::XmppService::Timings timings;
        timings.retryFirstMs = 100;
        timings.retryCapMs = 400;
        // A black hole is noticed in seconds.
        timings.keepAliveSeconds = 2;
        alice->client.setXmppTimings(timings);
        return alice;
    }
    // Some clients give their messages no id.
    enum class Id { Given, None };
    static void send(QXmppClient& from, const QString& to, const QString& text, Id id = Id::Given) {
        QXmppMessage message(QString(), to, text);
        message.setType(QXmppMessage::Chat);
        message.setId(id == Id::Given ? QXmppUtils::generateStanzaHash(16) : QString());
        from.sendPacket(message);
    }
    bool connected(Core& core) const {
        return core.client.getSession() && core.xmpp()->getState() == Corlen::Sessions::SubSession::Connected;
    }
    static void signInAndChatWithBob(Core& alice) {
        ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
        ASSERT_TRUE(spinUntil([&] { return alice.contact(kBob) != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(startChat(alice, kBob));
    }
    // Her history, read by a core of her own signing in straight to the
    // server, has them the same way.
    void expectHistory(const QString& folder, const QStringList& expected) {
        auto alice = core(folder);
        ASSERT_NO_FATAL_FAILURE(signInAndChatWithBob(*alice));
        EXPECT_EQ(shown(*alice, kBob), expected);
    }
    std::unique_ptr<TestSupport::TcpRelay> m_Relay;
};

TEST_F(XmppConnectionCutTest, MessagesSentAcrossAResetArriveOnceEachInOrder) {
    const QString folder = m_Data.filePath(QStringLiteral("alice"));
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    QStringList expected;
    {
        auto alice = relayedAlice(folder);
        ASSERT_NO_FATAL_FAILURE(signInAndChatWithBob(*alice));
        for (int number = 1; number <= 20; ++number) {
            send(*bob, kAlice, QString::number(number));
            expected << QStringLiteral("< %1").arg(number);
            if (number == 10) {
                ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 10; }, kWaitMs))
                    << joined(shown(*alice, kBob));
                m_Relay->resetAll();
            }
            TestSupport::spinFor(100);
        }
        ASSERT_TRUE(spinUntil([&] { return connected(*alice) && shown(*alice, kBob).size() >= 20; }, kWaitMs))
            << joined(shown(*alice, kBob));
        // One more after them, so a late second copy would show before it.
        send(*bob, kAlice, QStringLiteral("21"));
        expected << QStringLiteral("< 21");
        ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() >= 21; }, kWaitMs));
        TestSupport::spinFor(1000);
        EXPECT_EQ(shown(*alice, kBob), expected);
        EXPECT_GE(m_Relay->accepted(), 2);
        ASSERT_TRUE(alice->signOut());
    }
    ASSERT_NO_FATAL_FAILURE(expectHistory(folder, expected));
}

// Without ids the messages are told apart by the ids the server's archive
// gave them: those taken before the cut show once, those sent while nothing
// passed come back.
TEST_F(XmppConnectionCutTest, MessagesWithoutIdsAcrossABlackHoleAndAResetArriveOnceEachInOrder) {
    const QString folder = m_Data.filePath(QStringLiteral("alice"));
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    QStringList expected;
    {
        auto alice = relayedAlice(folder);
        ASSERT_NO_FATAL_FAILURE(signInAndChatWithBob(*alice));
        const auto sendNumbered = [&](int number) {
            send(*bob, kAlice, QString::number(number), Id::None);
            expected << QStringLiteral("< %1").arg(number);
        };
        for (int number = 1; number <= 10; ++number) sendNumbered(number);
        ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 10; }, kWaitMs))
            << joined(shown(*alice, kBob));
        m_Relay->startBlackHole();
        sendNumbered(11);
        sendNumbered(12);
        ASSERT_TRUE(spinUntil([&] { return !connected(*alice); }, kWaitMs));
        // Ending it resets every connection.
        m_Relay->endBlackHole();
        ASSERT_TRUE(spinUntil([&] { return connected(*alice) && shown(*alice, kBob).size() >= 12; }, kWaitMs))
            << joined(shown(*alice, kBob));
        sendNumbered(13);
        ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() >= 13; }, kWaitMs));
        TestSupport::spinFor(1000);
        EXPECT_EQ(shown(*alice, kBob), expected);
        ASSERT_TRUE(alice->signOut());
    }
    ASSERT_NO_FATAL_FAILURE(expectHistory(folder, expected));
}

// More than the archive gives in one page come while nothing passes: the
// catch-up follows the pages.
TEST_F(XmppConnectionCutTest, MorePagesThanOneComeBackAfterABlackHoleOnceEachInOrder) {
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    auto alice = relayedAlice(m_Data.filePath(QStringLiteral("alice")));
    ASSERT_NO_FATAL_FAILURE(signInAndChatWithBob(*alice));
    QStringList expected;
    send(*bob, kAlice, QStringLiteral("0"));
    expected << QStringLiteral("< 0");
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 1; }, kWaitMs));
    m_Relay->startBlackHole();
    for (int number = 1; number <= 2 * Corlen::XmppService::ArchiveCatchUp::kPageSize + 20; ++number) {
        send(*bob, kAlice, QString::number(number));
        expected << QStringLiteral("< %1").arg(number);
    }
    ASSERT_TRUE(spinUntil([&] { return !connected(*alice); }, kWaitMs));
    m_Relay->endBlackHole();
    ASSERT_TRUE(spinUntil([&] { return connected(*alice) && shown(*alice, kBob).size() >= expected.size(); }, kWaitMs))
        << joined(shown(*alice, kBob));
    send(*bob, kAlice, QStringLiteral("last"));
    expected << QStringLiteral("< last");
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() >= expected.size(); }, kWaitMs));
    TestSupport::spinFor(1000);
    EXPECT_EQ(shown(*alice, kBob), expected);
}

TEST_F(XmppConnectionCutTest, AMessageTypedIntoABlackHoleGoesOutOnceItIsBack) {
    QList<QXmppMessage> received;
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"), &received);
    auto alice = relayedAlice(m_Data.filePath(QStringLiteral("alice")));
    ASSERT_NO_FATAL_FAILURE(signInAndChatWithBob(*alice));
    const auto copies = [&](const QString& text) {
        return std::count_if(received.begin(), received.end(), [&](const QXmppMessage& m) { return m.body() == text; });
    };
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Before"));
    ASSERT_TRUE(spinUntil([&] { return copies(QStringLiteral("Before")) == 1; }, kWaitMs));
    // Time for the server's acknowledgement to reach Alice.
    TestSupport::spinFor(500);

    m_Relay->startBlackHole();
    // Typed before the core can know the connection is gone.
    chatOf(*alice, kBob)->sendMessage(QStringLiteral("Into the dark"));
    ASSERT_TRUE(spinUntil([&] { return !connected(*alice); }, kWaitMs));
    TestSupport::spinFor(500);
    EXPECT_EQ(copies(QStringLiteral("Into the dark")), 0);
    m_Relay->endBlackHole();

    ASSERT_TRUE(spinUntil([&] { return copies(QStringLiteral("Into the dark")) >= 1; }, kWaitMs));
    // Bob answers; by the time Alice has his answer a second copy would
    // have reached him.
    send(*bob, kAlice, QStringLiteral("Got it"));
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 3; }, kWaitMs)) << joined(shown(*alice, kBob));
    TestSupport::spinFor(1000);
    EXPECT_EQ(copies(QStringLiteral("Into the dark")), 1);
    EXPECT_EQ(copies(QStringLiteral("Before")), 1);
    EXPECT_EQ(shown(*alice, kBob), (QStringList{QStringLiteral("> Before"), QStringLiteral("> Into the dark"),
                                                QStringLiteral("< Got it")}));
}

class XmppLargeRosterTest : public XmppChatsProsodyTest {
protected:
    static constexpr int kContacts = 10000;
    int moreContacts() const override { return kContacts; }
};

// Listing a roster costs the same for each of its items: at the cube of
// their number this one would take half an hour.
TEST_F(XmppLargeRosterTest, EveryItemOfALargeRosterIsListed) {
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    const QString last = QStringLiteral("c%1@localhost").arg(kContacts - 1);
    ASSERT_TRUE(spinUntil([&] { return alice->contact(last) != nullptr; }, 10 * kWaitMs));
    EXPECT_EQ(alice->contacts()->getContacts().size(), kContacts + 1);
    // And the core still answers.
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    QXmppMessage message(QString(), kAlice, QStringLiteral("Still there?"));
    message.setType(QXmppMessage::Chat);
    bob->sendPacket(message);
    EXPECT_TRUE(spinUntil([&] { return shown(*alice, kBob).size() == 1; }, kWaitMs));
}

// What another client sends that the core must bound or refuse, followed
// by an ordinary message that must still arrive.
struct Unusual {
    const char* name;
    int bodyChars;  // 0: a plain text; -1: none
    // An element of the message nested that deep, or one with that many
    // attributes: what no library sends.
    int depth;
    int attributes;
    QXmppMessage::Type type;
    bool toFullAddress;
    bool refused;
    const char* logged;  // a part of the log line, when refused
};

void PrintTo(const Unusual& unusual, std::ostream* out) { *out << unusual.name; }

// The odd element of the case's shape.
PondrelTest::OddShape shapeOf(const Unusual& unusual) {
    PondrelTest::OddShape shape;
    shape.depth = unusual.depth;
    shape.attributes = unusual.attributes;
    shape.type = unusual.type;
    shape.withBody = unusual.bodyChars >= 0;
    return shape;
}

class XmppChatsUnusualTest : public XmppChatsProsodyTest, public ::testing::WithParamInterface<Unusual> {};

TEST_P(XmppChatsUnusualTest, TheCoreTakesOrRefusesItAndGoesOn) {
    const Unusual unusual = GetParam();
    auto alice = core();
    ASSERT_TRUE(alice->signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice->contact(kBob) != nullptr; }, kWaitMs));
    std::unique_ptr<QXmppClient> bob = plainClient(QStringLiteral("bob"));
    auto* bobsReceipts = new QXmppMessageReceiptManager;
    bob->addExtension(bobsReceipts);
    const QString body = unusual.bodyChars ? QString(unusual.bodyChars, QLatin1Char('x')) : QStringLiteral("short");
    const QString to = unusual.toFullAddress ? alice->xmppClient()->configuration().jid() : kAlice;
    bob->sendPacket(PondrelTest::OddMessage(to, body, shapeOf(unusual)));
    QXmppMessage after(QString(), kAlice, QStringLiteral("after"));
    after.setType(QXmppMessage::Chat);
    after.setReceiptRequested(true);
    QSignalSpy receipts(bobsReceipts, &QXmppMessageReceiptManager::messageDelivered);
    bob->sendPacket(after);
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, kBob).contains(QStringLiteral("< after")); }, kWaitMs))
        << joined(shown(*alice, kBob));
    const bool shownFirst = !unusual.refused && unusual.type != QXmppMessage::Headline && unusual.bodyChars >= 0;
    EXPECT_EQ(shown(*alice, kBob).size(), shownFirst ? 2 : 1);
    // Still answering: the receipt of the ordinary message comes back.
    EXPECT_TRUE(spinUntil([&] { return !receipts.isEmpty(); }, kWaitMs));
    if (unusual.refused)
        EXPECT_TRUE(spinUntil([&] {
            for (const std::string& line : m_Log.messages())
                if (line.find(unusual.logged) != std::string::npos) return true;
            return false;
        }, kWaitMs)) << unusual.logged;
}

constexpr int kDeep = 20000;
constexpr int kManyAttributes = 20000;

INSTANTIATE_TEST_SUITE_P(
    Bodies, XmppChatsUnusualTest,
    ::testing::Values(
        Unusual{"AtTheLimit", Corlen::XmppService::ChatChannel::kMaxBodyChars, 0, 0, QXmppMessage::Chat, false, false, ""},
        Unusual{"OverTheLimit", Corlen::XmppService::ChatChannel::kMaxBodyChars + 1, 0, 0, QXmppMessage::Chat, false,
                true, "Refusing a message of 65537 characters from bob@localhost"},
        Unusual{"NestedAsDeepAsAllowed", 0, Corlen::XmppService::StreamScanner::kMaxDepth - 3, 0, QXmppMessage::Chat,
                false, false, ""},
        Unusual{"ADeeplyNestedHeadline", 0, kDeep, 0, QXmppMessage::Headline, false, true,
                "nested deeper than 64 elements"},
        // Without a body, which the server would archive first.
        Unusual{"ADeeplyNestedChatToTheFullAddress", -1, kDeep / 2, 0, QXmppMessage::Chat, true, true,
                "nested deeper than 64 elements"},
        Unusual{"AnElementWithManyAttributes", 0, 0, kManyAttributes, QXmppMessage::Chat, false, true,
                "more than 64 attributes"}),
    [](const ::testing::TestParamInfo<Unusual>& info) { return std::string(info.param.name); });

}  // namespace
