// Chats between two cores of the stand-in signed in through their SIP
// services at kamailio (templates/sip_service.cfg): the contact's chat
// opens an MSRP session, messages go both ways with typing and delivery
// notices, and each side's chat and history show them; a message to a
// contact who is offline is kept by the server (msilo) and comes to him as a
// page-mode message when he signs in.
#include <QFile>
#include <QSignalSpy>

#include <tuple>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/xmpp_service/chat_history.h"
#include "tests/interop/support/kamailio_cores.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommsSessionController;
using Corlen::Controllers::CommunicationSession;
using Interop::Core;
using TestSupport::spinUntil;

constexpr int kWaitMs = 15000;

CommsSessionController* commsOf(Core& core) { return core.client.getSession()->getCommsSessionController(); }

// The core's chats with that address.
QList<CommunicationSession*> chatsWith(Core& core, const QString& peer) {
    QList<CommunicationSession*> found;
    for (CommunicationSession* session : commsOf(core)->commsList()) {
        const ChatInterface* chat = session->getChatInterface();
        if (chat && chat->getParticipantAddresses().value(0).compare(peer, Qt::CaseInsensitive) == 0)
            found << session;
    }
    return found;
}

ChatInterface* chatOf(Core& core, const QString& peer) {
    const QList<CommunicationSession*> chats = chatsWith(core, peer);
    return chats.isEmpty() ? nullptr : chats.first()->getChatInterface();
}

// The texts of the chat's model: "> " the user's own, "< " the peer's.
QStringList shown(Core& core, const QString& peer) {
    QStringList texts;
    ChatInterface* chat = chatOf(core, peer);
    if (!chat || !chat->getChatModel()) return texts;
    for (const Corlen::Data::Message::Data& message : chat->getChatModel()->getMessages())
        texts << (message.direction == 0 ? QStringLiteral("> ") : QStringLiteral("< ")) + message.text;
    return texts;
}

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class ChatsThroughKamailio : public Interop::CoresThroughKamailio {
protected:
    // Alice closes her chats; their sessions end on both sides.
    void TearDown() override {
        if (alice && alice->client.getSession())
            for (CommunicationSession* session : commsOf(*alice)->commsList())
                if (session->getChatInterface()) session->closeChat();
        Interop::CoresThroughKamailio::TearDown();
    }
    // The contact as the user's list holds one reached at that SIP address,
    // with a chat address as well when jid is set.
    Corlen::Contacts::ContactPtr contactAt(Core& core, const QString& aor, const QString& jid = QString()) {
        Corlen::Contacts::ContactPtr contact =
            core.client.getSession()->contactsManager()->getContactByAddress(aor, true, 0);
        if (!contact) return contact;
        contact->setCallUri(aor);
        contact->setDisplayName(aor.mid(4));
        if (!jid.isEmpty()) contact->setJid(jid);
        return contact;
    }
    // Where the core keeps its chats with SIP addresses.
    QString historyOf(const char* user, const QString& aor) const {
        return data.filePath(QString::fromLatin1(user) + QStringLiteral("/chats/") +
                             QString(aor).replace(QLatin1Char(':'), QLatin1Char('_')));
    }
};

TEST_F(ChatsThroughKamailio, AliceAndBobChatBothWaysWithTypingAndDeliveryNotices) {
    QSignalSpy bobsSessions(commsOf(*bob), &CommsSessionController::sessionCreated);
    commsOf(*alice)->createChat({contactAt(*alice, bobAor())});
    ASSERT_TRUE(chatOf(*alice, bobAor()));
    chatOf(*alice, bobAor())->sendMessage(QStringLiteral("Hello Bob, ünïcode and <xml> & all"));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, aliceAor()).size() == 1; }, kWaitMs))
        << state.logTail() << joined(shown(*bob, aliceAor()));
    EXPECT_EQ(shown(*bob, aliceAor()), QStringList{QStringLiteral("< Hello Bob, ünïcode and <xml> & all")});
    EXPECT_EQ(shown(*alice, bobAor()), QStringList{QStringLiteral("> Hello Bob, ünïcode and <xml> & all")});
    // Bob's chat came in: his windows hear it as incoming, the message the
    // toast's reason.
    ASSERT_EQ(bobsSessions.count(), 1);
    EXPECT_TRUE(bobsSessions.first().at(1).toBool());
    EXPECT_EQ(chatOf(*bob, aliceAor())->getReasonText(), QStringLiteral("Hello Bob, ünïcode and <xml> & all"));
    // Bob's core sent its delivery notice: Alice's history says delivered.
    EXPECT_TRUE(spinUntil([&] {
        const QList<Corlen::Chats::ChatMessage> stored =
            Corlen::XmppService::ChatHistory(historyOf("alice", aliceAor())).messages(bobAor());
        return stored.size() == 1 && stored.first().delivered;
    }, kWaitMs));

    // Bob types: Alice's chat names him among the typers, until he sends.
    QSignalSpy typers(chatOf(*alice, bobAor()), &ChatInterface::typersChanged);
    chatOf(*bob, aliceAor())->setTyping(true);
    ASSERT_TRUE(spinUntil([&] {
        return !typers.isEmpty() && typers.last().first().toStringList() == QStringList{bobAor()};
    }, kWaitMs)) << state.logTail();
    chatOf(*bob, aliceAor())->sendMessage(QStringLiteral("Hi Alice"));
    ASSERT_TRUE(spinUntil([&] { return shown(*alice, bobAor()).size() == 2; }, kWaitMs));
    EXPECT_EQ(shown(*alice, bobAor()).last(), QStringLiteral("< Hi Alice"));
    EXPECT_TRUE(typers.last().first().toStringList().isEmpty());
    EXPECT_TRUE(spinUntil([&] {
        const QList<Corlen::Chats::ChatMessage> stored =
            Corlen::XmppService::ChatHistory(historyOf("bob", bobAor())).messages(aliceAor());
        return stored.size() == 2 && stored.last().delivered;
    }, kWaitMs));

    // Asked again, the running chat comes forward: still one chat.
    QSignalSpy ready(commsOf(*alice), &CommsSessionController::sessionReady);
    commsOf(*alice)->createChat({contactAt(*alice, bobAor())});
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(chatsWith(*alice, bobAor()).size(), 1);
    EXPECT_EQ(chatsWith(*bob, aliceAor()).size(), 1);

    // Each closes the chat: the conversation enters both histories, Alice's
    // as hers (she wrote first), Bob's as one that came to him.
    chatsWith(*alice, bobAor()).first()->closeChat();
    chatsWith(*bob, aliceAor()).first()->closeChat();
    using Record = Corlen::HistoryService::HistoryRecord;
    for (auto side : {std::make_tuple(alice.get(), bobAor(), Record::Direction::Outgoing),
                      std::make_tuple(bob.get(), aliceAor(), Record::Direction::Incoming)}) {
        const QList<Record> records = std::get<0>(side)->client.getSession()->getCommsDb()->records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().kind, Record::Kind::Chat);
        EXPECT_EQ(records.first().direction, std::get<2>(side));
        EXPECT_EQ(records.first().address, std::get<1>(side));
        EXPECT_EQ(records.first().detail, QStringLiteral("Hi Alice"));
        EXPECT_TRUE(records.first().start.isValid());
    }
}

TEST_F(ChatsThroughKamailio, AContactWithAChatAddressChatsOverSipWhenTheAccountHasNoXmpp) {
    commsOf(*alice)->createChat({contactAt(*alice, bobAor(), QStringLiteral("bob@chat.test"))});
    ASSERT_TRUE(chatOf(*alice, bobAor()));
    chatOf(*alice, bobAor())->sendMessage(QStringLiteral("Over SIP"));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, aliceAor()) == QStringList{QStringLiteral("< Over SIP")}; },
                          kWaitMs))
        << state.logTail();
}

TEST_F(ChatsThroughKamailio, AChatOpenedByAFileOfferCarriesMessagesInTheSameWindow) {
    QFile source(data.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("a small note");
    source.close();
    bob->files()->startFileTransfer(bob->chatWith(aliceAor()), source.fileName());
    ASSERT_TRUE(bob->row(aliceAor()) && alice->row(bobAor())) << state.logTail();
    ASSERT_EQ(chatsWith(*alice, bobAor()).size(), 1);

    // Alice answers in the chat the offer opened; Bob's core opens his.
    chatOf(*alice, bobAor())->sendMessage(QStringLiteral("Thanks, reading it"));
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, aliceAor()) == QStringList{QStringLiteral("< Thanks, reading it")}; },
                          kWaitMs))
        << state.logTail();
    EXPECT_EQ(shown(*alice, bobAor()), QStringList{QStringLiteral("> Thanks, reading it")});
    EXPECT_EQ(chatsWith(*alice, bobAor()).size(), 1);
    // Declined, the offer ends on both sides, cancelled and not failed; the
    // chat goes on.
    alice->row(bobAor())->cancel();
    EXPECT_TRUE(spinUntil([&] { return bob->row(aliceAor())->getState() == Interop::FTAdapter::SCancelled; }, kWaitMs));
    chatOf(*bob, aliceAor())->sendMessage(QStringLiteral("Good"));
    EXPECT_TRUE(spinUntil([&] { return shown(*alice, bobAor()).size() == 2; }, kWaitMs));
}

TEST_F(ChatsThroughKamailio, AMessageToAnOfflineContactIsKeptByTheServerAndArrivesWhenHeSignsIn) {
    bob->client.signout();
    ASSERT_TRUE(spinUntil([&] { return bob->client.getSession() == nullptr; }, kWaitMs));

    // No session can be set up with Bob: the server keeps the message.
    commsOf(*alice)->createChat({contactAt(*alice, bobAor())});
    ASSERT_TRUE(chatOf(*alice, bobAor()));
    chatOf(*alice, bobAor())->sendMessage(QStringLiteral("Call me when you are back"));
    ASSERT_TRUE(spinUntil([&] { return log.contains("A page-mode message was taken with 202"); }, kWaitMs))
        << state.logTail();
    EXPECT_EQ(shown(*alice, bobAor()), QStringList{QStringLiteral("> Call me when you are back")});

    // Bob signs in: the stored message opens his chat with Alice.
    ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
    ASSERT_TRUE(spinUntil([&] { return shown(*bob, aliceAor()).size() == 1; }, kWaitMs))
        << state.logTail() << joined(shown(*bob, aliceAor()));
    EXPECT_EQ(shown(*bob, aliceAor()), QStringList{QStringLiteral("< Call me when you are back")});
    const QList<Corlen::Chats::ChatMessage> stored =
        Corlen::XmppService::ChatHistory(historyOf("bob", bobAor())).messages(aliceAor());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().text, QStringLiteral("Call me when you are back"));

    // Online again, the conversation goes on in a session.
    chatOf(*bob, aliceAor())->sendMessage(QStringLiteral("I am back"));
    EXPECT_TRUE(spinUntil([&] { return shown(*alice, bobAor()).size() == 2; }, kWaitMs)) << state.logTail();
    EXPECT_EQ(shown(*alice, bobAor()).value(1), QStringLiteral("< I am back"));
}

}  // namespace
