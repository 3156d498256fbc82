// Chats, files, contacts and rooms as a user meets them: the whole program
// signed in through its login window, driven through its windows, with a
// second user's program beside it where two users talk.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QTest>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppMessageReceiptManager.h>
#include <QXmppMucManager.h>
#include <QXmppRosterManager.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "tests/interop/support/kamailio_cores.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/file_digest.h"
#include "tests/support/private_x_server.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/left_pane.h"
#include "tests/ui/pc/support/menu_choice.h"
#include "tests/ui/pc/support/new_contact.h"
#include "tests/ui/pc/support/odd_message.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/openbox.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_window.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/team_telephony_window.h"
#include "tests/ui/pc/support/transfer_rows.h"
#include "tests/ui/pc/support/two_xmpp_programs.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_showing.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using TestSupport::spinUntil;

// Each case starts the servers it needs: prosody and the peer program
// (startXmpp()), or a kamailio of its own with a core beside the program.
class ChatsFilesContactsFromTheWindowsProgram : public PondrelTest::XmppProgramsOn<PondrelTest::SipProgram> {
protected:
    void TearDown() override {
        alice.reset();
        PondrelTest::XmppProgramsOn<PondrelTest::SipProgram>::TearDown();
    }
    // Bob's program signed in to the kamailio as its second user, files
    // saved into bobFolder, and Alice's core beside it as the first.
    void signInBobAndAliceAt(const Interop::OwnKamailio& kamailio) {
        ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 1, nullptr, true));
        app().getClient()->sipSession()->fileTransfers()->setDownloadFolder(bobFolder.path());
        alice = std::make_unique<Interop::Core>(ports.port(4), aliceHome.path());
        ASSERT_TRUE(alice->signIn("sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort),
                                  kamailio.state.users.at(0).first + "@" + kamailio.state.domain,
                                  kamailio.state.users.at(0).second))
            << kamailio.state.logTail();
    }
    static QString aorOf(const Interop::OwnKamailio& kamailio, size_t user) {
        return QString::fromStdString("sip:" + kamailio.state.users.at(user).first + "@" + kamailio.state.domain);
    }
    // Bob accepts the offer of that file from its row in the chat window
    // and saves it in his folder; it arrives whole.
    void bobAccepts(QML::CommunicationsWindow* window, const QString& name, const QString& sent) {
        QQuickItem* row = nullptr;
        QQuickItem* accept = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                row = PondrelTest::transferRow(window->contentItem(), name);
                accept = row ? PondrelTest::findItem(row, "acceptLink") : nullptr;
                return accept && accept->isVisible();
            },
            15000))
            << "no offer of " << name.toStdString() << " in the chat window";
        // Clicked once the list has come to rest at its end, inside the window.
        QPointF at;
        ASSERT_TRUE(spinUntil(
            [&] {
                const QPointF before = at;
                at = accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2));
                TestSupport::spinFor(200);
                return at == before && at.y() > 0 && at.y() < window->height();
            },
            10000));
        ASSERT_TRUE(PondrelTest::activateWindow(window));
        PondrelTest::clickCentre(window, accept);
        QFileDialog* dialog = PondrelTest::shownFileDialog();
        if (!dialog) saveScreenshot(window, "chats_offer_not_accepted.png");
        ASSERT_TRUE(dialog) << "Accept at " << at.x() << "," << at.y() << " of " << window->width() << "x"
                            << window->height();
        const QString received = QDir(bobFolder.path()).filePath(name);
        dialog->selectFile(received);
        static_cast<QDialog*>(dialog)->accept();
        EXPECT_TRUE(spinUntil(
            [&] {
                return PondrelTest::transferStatus(PondrelTest::transferRow(window->contentItem(), name)) ==
                       QLatin1String("File received, click to open");
            },
            30000))
            << PondrelTest::transferStatus(PondrelTest::transferRow(window->contentItem(), name)).toStdString();
        EXPECT_EQ(TestSupport::sha1Of(sent), TestSupport::sha1Of(received)) << name.toStdString();
    }

    // The contact list's row showing that name, or null.
    QQuickItem* listedRow(const QString& name) {
        QML::MainWindow* main = app().getMainWindow();
        if (!main) return nullptr;
        for (QQuickItem* row : PondrelTest::itemsNamed(main->contentItem(), "contactRow"))
            if (row->isVisible() && row->property("plainName").toString() == name) return row;
        return nullptr;
    }
    Corlen::Contacts::IContact* listedContact(const QString& name) {
        QQuickItem* row = listedRow(name);
        return row ? qobject_cast<Corlen::Contacts::IContact*>(row->property("contact").value<QObject*>()) : nullptr;
    }
    // The contacts of the user's list with that chat address.
    int listedWithJid(const QString& jid) {
        int found = 0;
        for (const Corlen::Contacts::IContact* contact :
             app().getSessionManager()->contactsManager()->getContacts())
            if (contact->getJid() == jid) ++found;
        return found;
    }

    // Opens the menu the item (a button) opens with a click and chooses the
    // entry, once it is enabled.
    void chooseFromButtonMenu(QQuickWindow* window, QQuickItem* button, const QString& entry) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(spinUntil([&] { return button->isVisible() && button->isEnabled(); }, 10000));
        PondrelTest::chooseFromMenu(window, [&] { PondrelTest::clickCentre(window, button); }, entry);
    }
    // The shown room form, once there is one.
    static Dialogs::ConfigureRoom* shownRoomForm() {
        Dialogs::ConfigureRoom* form = nullptr;
        spinUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<Dialogs::ConfigureRoom*>(widget))
                    if (found->isVisible()) form = found;
            return form != nullptr;
        }, 30000);
        return form;
    }
    // Alice's "+" button, Add Room: the new room's form, shown.
    Dialogs::ConfigureRoom* addRoom() {
        QML::MainWindow* main = app().getMainWindow();
        const Corlen::Sessions::SubSession* xmpp = app().getSessionManager()->getXmppSubSession();
        EXPECT_TRUE(xmpp && spinUntil([&] { return xmpp->getState() == Corlen::Sessions::SubSession::Connected; }, 30000));
        chooseFromButtonMenu(main, PondrelTest::findItem(main->rootObject(), "addButton"), QStringLiteral("Add Room"));
        return shownRoomForm();
    }
    // The address of the room Alice's session has, while it has one.
    QString aliceRoomJid() {
        for (Corlen::Controllers::CommunicationSession* session :
             app().getSessionManager()->getCommsSessionController()->commsList())
            if (const Corlen::Controllers::ChatInterface* chat = session->getChatInterface())
                if (!chat->getRoomJid().isEmpty()) return chat->getRoomJid();
        return QString();
    }
    // Whether Bob, with a client of his own, gets into the room at once: a
    // room its maker left unconfigured is locked to all others.
    bool bobEntersRoom(const QString& roomJid) {
        QXmppClient client;
        auto* muc = new QXmppMucManager;
        client.addExtension(muc);
        QXmppConfiguration configuration;
        configuration.setHost(QStringLiteral("127.0.0.1"));
        configuration.setPort(m_Server.prosody().port());
        configuration.setDomain(QStringLiteral("localhost"));
        configuration.setUser(m_Bob);
        configuration.setPassword(m_BobPassword);
        configuration.setResource(QStringLiteral("probe"));
        configuration.setCaCertificates(QSslCertificate::fromPath(m_Server.caPath()));
        configuration.setAutoReconnectionEnabled(false);
        client.connectToServer(configuration);
        if (!spinUntil([&] { return client.isConnected(); }, 15000)) {
            ADD_FAILURE() << "Bob's client did not connect";
            return false;
        }
        QXmppMucRoom* room = muc->addRoom(roomJid);
        room->setNickName(QStringLiteral("bob"));
        bool answered = false;
        bool entered = false;
        QObject::connect(room, &QXmppMucRoom::joined, [&] { answered = entered = true; });
        QObject::connect(room, &QXmppMucRoom::error, [&](const QXmppStanza::Error&) { answered = true; });
        room->join();
        EXPECT_TRUE(spinUntil([&] { return answered; }, 15000)) << "the room did not answer Bob";
        if (entered) room->leave();
        spinUntil([&] { return !room->isJoined(); }, 5000);
        client.disconnectFromServer();
        return entered;
    }

    QTemporaryDir bobFolder;
    QTemporaryDir aliceHome;
    QTemporaryDir sources;
    std::unique_ptr<Interop::Core> alice;
    // Where a case needs a window manager: the program's windows outlive
    // the case's body, so the display does too.
    std::unique_ptr<TestSupport::PrivateXServer> ownDisplay;
    std::unique_ptr<PondrelTest::Openbox> openbox;

    // The shown communication windows.
    static int shownChatWindows() {
        int shown = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::CommunicationsWindow*>(window) && window->isVisible()) ++shown;
        return shown;
    }
    // The communications the main window's "Active" header counts; none
    // while it is hidden.
    int activeRows() {
        QQuickItem* active = PondrelTest::findItem(app().getMainWindow()->rootObject(), "activeCommunications");
        return active && active->isVisible() ? active->property("total").toInt() : 0;
    }
    // Both programs signed in; Alice's Chat on Bob's contact menu, and the
    // window it opens.
    void aliceOpensChatWithBob(PondrelTest::OpenChat& chat) {
        ASSERT_NO_FATAL_FAILURE(startXmpp());
        ASSERT_NO_FATAL_FAILURE(startBob());
        ASSERT_NO_FATAL_FAILURE(signInAlice());
        ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
        ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
        chat = PondrelTest::waitForOpenChat();
        ASSERT_TRUE(chat.window);
    }
    // Alice clicks the toast of Bob's message with that text; the chat
    // window it opens.
    void aliceOpensToastOf(const QString& text, PondrelTest::OpenChat& chat, const char* screenshot = nullptr) {
        QML::CommunicationNotification* toast = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] { return (toast = PondrelTest::windowShowing<QML::CommunicationNotification>(text)); }, 20000))
            << "no toast for " << text.toStdString();
        if (screenshot) saveScreenshot(toast, screenshot);
        QQuickItem* body = PondrelTest::findItem(toast->contentItem(), "toastBody");
        ASSERT_TRUE(body);
        PondrelTest::clickCentre(toast, body);
        chat = PondrelTest::waitForOpenChat();
        ASSERT_TRUE(chat.window);
    }
    // Alice writes the text into the open chat and presses Return.
    void aliceWrites(const PondrelTest::OpenChat& chat, const QString& text) {
        ASSERT_TRUE(chat.input) << "no chat window with an open message field";
        ASSERT_TRUE(PondrelTest::typeText(chat.window, chat.input, text));
        QTest::keyClick(static_cast<QWindow*>(chat.window), Qt::Key_Return);
        EXPECT_TRUE(spinUntil([&] { return chat.input->property("text").toString().isEmpty(); }));
    }
    // Alice closes the window as its close button does; nothing of the
    // conversation stays on the screen.
    void aliceCloses(QML::CommunicationsWindow* window) {
        window->close();
        ASSERT_TRUE(spinUntil([] { return shownChatWindows() == 0; }, 10000));
        EXPECT_TRUE(spinUntil([&] { return activeRows() == 0; }, 10000)) << activeRows();
    }
};

// Alice closes her chat with Bob: Chat in his contact menu opens it again
// (with what was said), and after a second close a new message of Bob's
// raises the toast as a first one did, and the toast opens the chat.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, AClosedChatOpensAgainFromTheContactMenuAndByANewMessage) {
    PondrelTest::OpenChat chat;
    ASSERT_NO_FATAL_FAILURE(aliceOpensChatWithBob(chat));
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("toast Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("shows Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(aliceCloses(chat.window));

    ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
    chat = PondrelTest::waitForOpenChat();
    ASSERT_TRUE(chat.window) << "Chat opened no window after the close";
    EXPECT_EQ(1, activeRows());
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("Still there?")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("shows Still there?")));
    ASSERT_NO_FATAL_FAILURE(aliceCloses(chat.window));

    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("type Yes, here")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("send")));
    ASSERT_NO_FATAL_FAILURE(aliceOpensToastOf(QStringLiteral("Yes, here"), chat, "chats_closed_chat_toast.png"));
    EXPECT_TRUE(spinUntil([&] { return windowShowing(QStringLiteral("Yes, here")) != nullptr; }, 10000));
    saveScreenshot(chat.window, "chats_closed_chat_again.png");
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
}

// Alice sends Bob ten files in a row: the first five while his chat window
// with her is open, the others each after he closed it. Every offer shows,
// in the open window or by a toast that opens it, and arrives whole.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, TenFileOffersInARowEachReachTheReceiverAndArriveWhole) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signInBobAndAliceAt(kamailio));
    const QString bobAor = aorOf(kamailio, 1);
    QPointer<QML::CommunicationsWindow> window;
    for (int offer = 0; offer < 10; ++offer) {
        SCOPED_TRACE(offer);
        const QString name = QStringLiteral("offer %1.bin").arg(offer);
        const QString sent = QDir(sources.path()).filePath(name);
        ASSERT_TRUE(PondrelTest::makeFile(sent, 20000 + offer * 7919));
        alice->files()->startFileTransfer(alice->chatWith(bobAor), sent);
        if (!window) {
            // No window: the toast tells of the offer and opens the chat.
            QPointer<QML::CommunicationNotification> toast =
                PondrelTest::waitForShownWindow<QML::CommunicationNotification>(15000);
            ASSERT_TRUE(toast) << "no toast for " << name.toStdString();
            QQuickItem* body = PondrelTest::findItem(toast->contentItem(), "toastBody");
            ASSERT_TRUE(body);
            PondrelTest::clickCentre(toast, body);
            window = PondrelTest::waitForShownWindow<QML::CommunicationsWindow>(10000);
            ASSERT_TRUE(window);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        }
        ASSERT_NO_FATAL_FAILURE(bobAccepts(window, name, sent));
        if (offer >= 4) {
            window->close();
            ASSERT_TRUE(spinUntil([] { return shownChatWindows() == 0; }, 10000));
            window = nullptr;
        }
    }
}

// Bob turns Alice's offer down with Decline; Alice turns down the file he
// drops on the chat window, and withdraws another one of hers: each row
// says the transfer was cancelled, none that it failed.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, ADeclinedOrWithdrawnOfferIsToldAsCancelledOnBothSides) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signInBobAndAliceAt(kamailio));
    const QString bobAor = aorOf(kamailio, 1);
    const auto offer = [&](const QString& name) {
        const QString path = QDir(sources.path()).filePath(name);
        EXPECT_TRUE(PondrelTest::makeFile(path, 30000));
        return path;
    };
    const QString cancelled = QStringLiteral("Transfer cancelled");

    alice->files()->startFileTransfer(alice->chatWith(bobAor), offer(QStringLiteral("declined.bin")));
    QPointer<QML::CommunicationNotification> toast =
        PondrelTest::waitForShownWindow<QML::CommunicationNotification>(15000);
    ASSERT_TRUE(toast);
    PondrelTest::clickCentre(toast, PondrelTest::findItem(toast->contentItem(), "toastBody"));
    QPointer<QML::CommunicationsWindow> window = PondrelTest::waitForShownWindow<QML::CommunicationsWindow>(10000);
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window.data()));
    QQuickItem* root = window->contentItem();
    QQuickItem* decline = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        QQuickItem* row = PondrelTest::transferRow(root, QStringLiteral("declined.bin"));
        return (decline = row ? PondrelTest::findItem(row, "declineLink") : nullptr) && decline->isVisible();
    }, 15000));
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    PondrelTest::clickCentre(window, decline);
    const auto rowSays = [&](const QString& name) {
        return PondrelTest::transferStatus(PondrelTest::transferRow(root, name));
    };
    EXPECT_TRUE(spinUntil([&] { return rowSays(QStringLiteral("declined.bin")) == cancelled; }, 10000))
        << rowSays(QStringLiteral("declined.bin")).toStdString();
    Corlen::Data::FTAdapter* aliceSide = alice->row(bobAor, 0);
    ASSERT_TRUE(aliceSide);
    EXPECT_TRUE(spinUntil([&] { return aliceSide->getState() == Corlen::Data::FTAdapter::SCancelled; }, 10000))
        << aliceSide->getState();

    // Bob's file, turned down by Alice.
    ASSERT_TRUE(PondrelTest::dropFile(window, offer(QStringLiteral("refused.bin"))));
    Corlen::Data::FTAdapter* offeredToAlice = alice->row(bobAor, 1);
    ASSERT_TRUE(offeredToAlice) << kamailio.state.logTail();
    ASSERT_TRUE(spinUntil([&] { return offeredToAlice->getState() == Corlen::Data::FTAdapter::SAskingUser; }));
    offeredToAlice->cancel();
    EXPECT_TRUE(spinUntil([&] { return rowSays(QStringLiteral("refused.bin")) == cancelled; }, 10000))
        << rowSays(QStringLiteral("refused.bin")).toStdString();

    // Alice's offer, withdrawn before Bob answers.
    alice->files()->startFileTransfer(alice->chatWith(bobAor), offer(QStringLiteral("withdrawn.bin")));
    ASSERT_TRUE(spinUntil([&] { return !rowSays(QStringLiteral("withdrawn.bin")).isEmpty(); }, 15000));
    Corlen::Data::FTAdapter* withdrawn = alice->row(bobAor, 2);
    ASSERT_TRUE(withdrawn);
    withdrawn->cancel();
    EXPECT_TRUE(spinUntil([&] { return rowSays(QStringLiteral("withdrawn.bin")) == cancelled; }, 10000))
        << rowSays(QStringLiteral("withdrawn.bin")).toStdString();
    save(window, "chats_offers_cancelled.png");
}

// Carol's program watches Bob's line. While Alice's file offer waits for
// Bob's answer, the line stays available; a call of Alice's to Bob then
// rings on it.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, APendingFileOfferIsNoCallOnAMonitoredLine) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    const std::string domain = kamailio.state.domain;
    ASSERT_TRUE(start());
    m_Documents = std::make_unique<TestSupport::DocumentServer>();
    ASSERT_TRUE(m_Documents->listen());
    m_Documents->serve(QStringLiteral("/carol.json"),
                      QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                                std::to_string(kamailio.state.sipPort) + R"(", "domain": ")" +
                                                domain + R"("}}, "monitoredUsers": ["sip:bob@)" + domain + R"("]})"));
    ASSERT_NO_FATAL_FAILURE(signInAt(kamailio, m_Documents->url(QStringLiteral("/carol.json")).toStdString(), 2));
    QPointer<QML::BlfWindow> lines = PondrelTest::shownTeamTelephonyWindow(app().getMainWindow());
    ASSERT_TRUE(lines) << kamailio.state.logTail();
    const auto lineText = [&] {
        QQuickItem* name = PondrelTest::findItem(lines->rootObject(), "blfName");
        return name ? name->property("text").toString() : QString();
    };

    Interop::Core bob(ports.port(4), bobFolder.path());
    alice = std::make_unique<Interop::Core>(ports.port(8), aliceHome.path());
    const std::string address = "sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort);
    ASSERT_TRUE(bob.signIn(address, "bob@" + domain, kamailio.state.users.at(1).second)) << kamailio.state.logTail();
    ASSERT_TRUE(alice->signIn(address, "alice@" + domain, kamailio.state.users.at(0).second));
    ASSERT_TRUE(spinUntil([&] { return lineText() == QLatin1String("bob (Available)"); }, 10000))
        << lineText().toStdString();

    const QString sent = QDir(sources.path()).filePath(QStringLiteral("minutes.txt"));
    ASSERT_TRUE(PondrelTest::makeFile(sent, 4000));
    alice->files()->startFileTransfer(alice->chatWith(aorOf(kamailio, 1)), sent);
    Corlen::Data::FTAdapter* offered = bob.row(aorOf(kamailio, 0));
    ASSERT_TRUE(offered) << kamailio.state.logTail();
    ASSERT_EQ(Corlen::Data::FTAdapter::SAskingUser, offered->getState());
    // The line's watch hears of a dialog within a second or two.
    QStringList shown;
    for (int look = 0; look < 30; ++look) {
        TestSupport::spinFor(100);
        if (!shown.contains(lineText())) shown << lineText();
    }
    EXPECT_EQ("bob (Available)", shown.join(QLatin1String(" | ")).toStdString());
    save(lines, "chats_offer_not_a_call.png");

    QPointer<Corlen::MediaEngine::CallBasePtr> call =
        alice->client.sipSession()->calls()->placeCall(QStringLiteral("bob"));
    ASSERT_TRUE(call);
    EXPECT_TRUE(spinUntil([&] { return lineText() == QLatin1String("bob (Ringing)"); }, 10000))
        << lineText().toStdString();
    call->close();
    offered->cancel();
}

// Alice adds Dana, with a chat address, and Tom, without one, through New
// Contact, and makes both favourites; after Quit and a new start each has
// every field typed and is a favourite still, Dana once, by the name typed.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, EveryCardFieldAndTheFavouriteSurviveARestartWithOrWithoutAnImAddress) {
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    struct Typed {
        QString shown;
        QList<QPair<QString, QString>> fields;
        QList<QPair<const char*, QString>> stored;
    };
    const QList<Typed> contacts{
        {QStringLiteral("Dana Newcomer"),
         {{QStringLiteral("Display Name"), QStringLiteral("Dana Newcomer")},
          {QStringLiteral("First Name"), QStringLiteral("Dana")},
          {QStringLiteral("Last Name"), QStringLiteral("Newcomer")},
          {QStringLiteral("Title"), QStringLiteral("Engineer")},
          {QStringLiteral("Email Address"), QStringLiteral("dana@example.org")},
          {QStringLiteral("IM Address"), QStringLiteral("dana@localhost")}},
         {{"firstName", QStringLiteral("Dana")},
          {"lastName", QStringLiteral("Newcomer")},
          {"title", QStringLiteral("Engineer")},
          {"email", QStringLiteral("dana@example.org")},
          {"jid", QStringLiteral("dana@localhost")}}},
        {QStringLiteral("Tom Plain"),
         {{QStringLiteral("Display Name"), QStringLiteral("Tom Plain")},
          {QStringLiteral("First Name"), QStringLiteral("Tom")},
          {QStringLiteral("Last Name"), QStringLiteral("Plain")},
          {QStringLiteral("Title"), QStringLiteral("Buyer")},
          {QStringLiteral("Work Phone"), QStringLiteral("sip:tom@127.0.0.1")}},
         {{"firstName", QStringLiteral("Tom")},
          {"lastName", QStringLiteral("Plain")},
          {"title", QStringLiteral("Buyer")},
          {"workPhone", QStringLiteral("sip:tom@127.0.0.1")}}},
    };
    for (const Typed& typed : contacts) {
        SCOPED_TRACE(typed.shown.toStdString());
        ASSERT_NO_FATAL_FAILURE(PondrelTest::addThroughNewContact(app().getMainWindow(), typed.fields));
        ASSERT_TRUE(spinUntil([&] { return listedRow(typed.shown) != nullptr; }, 10000));
        ASSERT_NO_FATAL_FAILURE(pickFromRowMenu([&] { return listedRow(typed.shown); }, QStringLiteral("Set as Favorite")));
        ASSERT_TRUE(spinUntil([&] {
            const Corlen::Contacts::IContact* contact = listedContact(typed.shown);
            return contact && contact->isFavorite();
        }));
    }
    // The roster's answer to the new item comes and goes before the quit.
    TestSupport::spinFor(1000);
    EXPECT_TRUE(listedRow(QStringLiteral("Dana Newcomer")));
    saveScreenshot(app().getMainWindow(), "chats_contacts_before_restart.png");

    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    for (const Typed& typed : contacts) {
        SCOPED_TRACE(typed.shown.toStdString());
        EXPECT_TRUE(spinUntil([&] { return listedRow(typed.shown) != nullptr; }, 10000));
        const Corlen::Contacts::IContact* contact = listedContact(typed.shown);
        ASSERT_TRUE(contact);
        for (const auto& field : typed.stored)
            EXPECT_EQ(field.second.toStdString(), contact->property(field.first).toString().toStdString())
                << field.first;
        EXPECT_TRUE(contact->isFavorite());
    }
    // The roster's item and the stored card are one contact.
    TestSupport::spinFor(1000);
    EXPECT_EQ(1, listedWithJid(QStringLiteral("dana@localhost")));
    EXPECT_TRUE(listedRow(QStringLiteral("Dana Newcomer")));
    saveScreenshot(app().getMainWindow(), "chats_contacts_after_restart.png");
}

// Alice makes a room with Add Room, its name typed and Return; Edit Room in
// the options menu of its window brings the room's form from the server,
// with the room's name and its history on, as made, and Escape closes it.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, EditRoomInTheRoomWindowOpensTheRoomsFormWithItsName) {
    ASSERT_NO_FATAL_FAILURE(startXmpp(true));
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QPointer<Dialogs::ConfigureRoom> form = addRoom();
    ASSERT_TRUE(form);
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    auto* create = form->findChild<QPushButton*>(QStringLiteral("createButton"));
    ASSERT_TRUE(name && create);
    QTest::keyClicks(name, QStringLiteral("Launch Plan"));
    ASSERT_TRUE(create->isEnabled());
    ASSERT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("enableHistory"))->isChecked());
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return form.isNull() || !form->isVisible(); }, 10000));
    // The closed form goes as the program's loop deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (window = windowShowing(QString())) && window->title() == QLatin1String("Launch Plan (Owner)");
    }, 30000)) << (window ? window->title().toStdString() : "no window");

    ASSERT_NO_FATAL_FAILURE(chooseFromButtonMenu(window, PondrelTest::findItem(window->contentItem(), "optionsButton"),
                                                 QStringLiteral("Edit Room")));
    form = shownRoomForm();
    ASSERT_TRUE(form) << "Edit Room opened no form";
    EXPECT_EQ(QStringLiteral("Edit Room"), form->windowTitle());
    EXPECT_EQ(QStringLiteral("Launch Plan"), form->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text());
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("createButton"))->isVisible());
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("enableHistory"))->isChecked());
    EXPECT_TRUE(form->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/chats_edit_room_form.png")));
    ASSERT_TRUE(PondrelTest::activateWindow(form->windowHandle()));
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("nameEdit")), Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return form.isNull() || !form->isVisible(); }));
}

// Alice makes a room and leaves it from its window: with Communication >
// End Chat in its menu bar, or with Ctrl+1; the window goes and the
// conversation ends.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, EndChatAndCtrl1LeaveARoomFromItsWindow) {
    ASSERT_NO_FATAL_FAILURE(startXmpp(true));
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    for (const bool withKey : {false, true}) {
        SCOPED_TRACE(withKey ? "Ctrl+1" : "Communication > End Chat");
        QPointer<Dialogs::ConfigureRoom> form = addRoom();
        ASSERT_TRUE(form);
        auto* name = form->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        const QString room = withKey ? QStringLiteral("Keyed Room") : QStringLiteral("Menu Room");
        QTest::keyClicks(name, room);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return form.isNull() || !form->isVisible(); }, 10000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<QML::CommunicationsWindow> window;
        ASSERT_TRUE(spinUntil([&] {
            return (window = windowShowing(QString())) && window->title() == room + QStringLiteral(" (Owner)");
        }, 30000));
        if (withKey) {
            ASSERT_TRUE(PondrelTest::activateWindow(window));
            QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_1, Qt::ControlModifier);
        } else {
            Utils::Menu::MenuItem* communication = nullptr;
            for (QQuickItem* title : PondrelTest::itemsNamed(window->contentItem(), "menuTitle")) {
                auto* item = title->property("item").value<Utils::Menu::MenuItem*>();
                if (title->isVisible() && item &&
                    QString(item->getText()).remove(QLatin1Char('&')) == QLatin1String("Communication"))
                    communication = item;
            }
            ASSERT_TRUE(communication && communication->getMenuModel()) << "no Communication menu";
            Utils::Menu::MenuItem* end = nullptr;
            QStringList seen;
            Utils::Menu::MenuModel* model = communication->getMenuModel();
            for (int i = 0; i < model->count(); ++i) {
                Utils::Menu::MenuItem* entry = model->getItemAt(i);
                if (!entry || !entry->isVisible()) continue;
                const QString text = QString(entry->getText()).remove(QLatin1Char('&'));
                seen << text + (entry->isEnabled() ? "" : " (greyed)");
                if (text == QLatin1String("End Chat") && entry->isEnabled()) end = entry;
            }
            ASSERT_TRUE(end) << seen.join('|').toStdString();
            end->trigger();
        }
        EXPECT_TRUE(spinUntil([&] { return window.isNull() || !window->isVisible(); }, 30000))
            << "the room window stays";
        EXPECT_TRUE(spinUntil([&] { return aliceRoomJid().isEmpty(); }, 30000)) << "the room is still open";
    }
}

// The "+" menu offers Add Contact and Add Group as the Contacts menu does,
// whatever menu was open before: none yet, or a contact's.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, ThePlusMenuAddsContactsAndGroupsAfterAnyMenu) {
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QML::MainWindow* main = app().getMainWindow();
    ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
    // The "+" menu's entries that may be chosen, then the menu closed.
    const auto plusOffers = [&] {
        QStringList offered;
        QQuickItem* button = PondrelTest::findItem(main->rootObject(), "addButton");
        EXPECT_TRUE(button && PondrelTest::activateWindow(main));
        if (!button) return offered;
        PondrelTest::clickCentre(main, button);
        QMenu* menu = nullptr;
        EXPECT_TRUE(spinUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        if (!menu) return offered;
        for (QAction* action : menu->actions())
            if (action->isEnabled() && !action->isSeparator()) offered << action->text().remove(QLatin1Char('&'));
        menu->close();
        spinUntil([] { return QApplication::activePopupWidget() == nullptr; });
        return offered;
    };
    const QStringList wanted{QStringLiteral("Add Contact"), QStringLiteral("Add Group")};
    QStringList offered = plusOffers();
    for (const QString& entry : wanted) EXPECT_TRUE(offered.contains(entry)) << offered.join('|').toStdString();

    ASSERT_TRUE(PondrelTest::activateWindow(main));
    QQuickItem* bob = rowOf(m_Bob);
    QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, bob->mapToScene(QPointF(bob->width() / 2, bob->height() / 2)).toPoint());
    QMenu* contactMenu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (contactMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
        << "no contact menu";
    contactMenu->close();
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    offered = plusOffers();
    for (const QString& entry : wanted) EXPECT_TRUE(offered.contains(entry)) << offered.join('|').toStdString();
}

// Alice's Add Room opens a room at the server, locked until she configures
// it; Cancel in its form ends it there: Bob then gets in at once, as into a
// new room.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, AnUnconfiguredRoomClosedIsCancelledAtTheServer) {
    ASSERT_NO_FATAL_FAILURE(startXmpp(true));
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QPointer<Dialogs::ConfigureRoom> form = addRoom();
    ASSERT_TRUE(form);
    QString roomJid;
    ASSERT_TRUE(spinUntil([&] { return !(roomJid = aliceRoomJid()).isEmpty(); }));
    auto* cancel = form->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return form.isNull() || !form->isVisible(); }, 10000));
    EXPECT_TRUE(bobEntersRoom(roomJid)) << "the cancelled room is still locked at the server";
    // Nothing of the room the user gave up stays on the screen.
    EXPECT_TRUE(spinUntil([] { return shownChatWindows() == 0; }, 10000)) << shownChatWindows();
    EXPECT_TRUE(spinUntil([&] { return activeRows() == 0; }, 10000)) << activeRows();
}

// With the card's Group field offered, Alice types "Friends" there for a
// new contact: the list has the group, with the contact in it.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, AGroupTypedOnTheCardIsMadeWithTheContactInIt) {
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    Corlen::Configuration::Config* config = app().getSessionManager()->getConfig();
    config->setValue(Corlen::Configuration::Config::ContactCardGroupIdShown, true);
    config->setValue(Corlen::Configuration::Config::ContactCardGroupIdEditable, true);
    ASSERT_NO_FATAL_FAILURE(PondrelTest::addThroughNewContact(
        app().getMainWindow(), {{QStringLiteral("Display Name"), QStringLiteral("Fay Friend")},
                                {QStringLiteral("First Name"), QStringLiteral("Fay")},
                                {QStringLiteral("Work Phone"), QStringLiteral("sip:fay@127.0.0.1")},
                                {QStringLiteral("Group"), QStringLiteral("Friends")}}));
    QQuickItem* root = app().getMainWindow()->contentItem();
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::groupTitles(root).contains(QStringLiteral("Friends (1)")); }))
        << PondrelTest::groupTitles(root).join(QLatin1String(", ")).toStdString();
    const Corlen::Contacts::IContact* fay = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (fay = listedContact(QStringLiteral("Fay Friend"))) != nullptr; }));
    const Corlen::Contacts::IGroup* friends = nullptr;
    for (const Corlen::Contacts::IGroup* group : app().getSessionManager()->contactsManager()->getGroups())
        if (group->getName() == QLatin1String("Friends")) friends = group;
    ASSERT_TRUE(friends);
    EXPECT_TRUE(fay->getGroupIds().contains(friends->getId()));
    saveScreenshot(app().getMainWindow(), "chats_card_group.png");
}

// New Contact opens a card tall enough to reach IM Address without
// scrolling, and the field the keys go to shows a ring, which Tab moves.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, TheNewContactCardReachesImAddressAndShowsWhereTheKeysGo) {
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QPointer<QML::ContactCard> card = PondrelTest::openNewContact(app().getMainWindow());
    ASSERT_TRUE(card);
    QQuickItem* area = PondrelTest::findItem(card->contentItem(), "fieldsArea");
    ASSERT_TRUE(area);
    const QList<QQuickItem*> rows = PondrelTest::cardFieldRows(card);
    QQuickItem* imAddress = nullptr;
    for (QQuickItem* row : rows)
        if (PondrelTest::cardFieldLabel(row) == QLatin1String("IM Address")) imAddress = row;
    ASSERT_TRUE(imAddress);
    const auto bottomIn = [](QQuickItem* item, QQuickItem* in) {
        return item->mapToItem(in, QPointF(0, item->height())).y();
    };
    EXPECT_TRUE(spinUntil([&] { return bottomIn(imAddress, area) <= area->height(); }))
        << "IM Address ends at " << bottomIn(imAddress, area) << " of a field area " << area->height()
        << " high, in a card " << card->height() << " high";
    EXPECT_EQ(area->property("contentY").toReal(), 0.0);

    // The focus ring is the style's focus colour along the field's box.
    const QColor ring(QStringLiteral("#313131"));
    const auto ringed = [&](QQuickItem* row) {
        QQuickItem* box = PondrelTest::findItem(row, "fieldBox");
        const QImage shown = card->grabWindow();
        const QRect edge = box->mapRectToScene(QRectF(4, 0, box->width() - 8, 1)).toAlignedRect();
        int matching = 0;
        for (int x = edge.left(); x <= edge.right(); ++x)
            if (QColor(shown.pixel(x, edge.top())) == ring) ++matching;
        return matching >= edge.width() * 9 / 10;
    };
    QQuickItem* first = rows.value(0);
    QQuickItem* second = rows.value(1);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(PondrelTest::activateWindow(card));
    QQuickItem* firstText = PondrelTest::findItem(first, "fieldText");
    QTest::mouseClick(card.data(), Qt::LeftButton, Qt::NoModifier,
                      firstText->mapToScene(QPointF(firstText->width() / 2, firstText->height() / 2)).toPoint());
    EXPECT_TRUE(spinUntil([&] { return ringed(first) && !ringed(second); }))
        << PondrelTest::cardFieldLabel(first).toStdString();
    QTest::keyClick(static_cast<QWindow*>(card.data()), Qt::Key_Tab);
    EXPECT_TRUE(spinUntil([&] { return ringed(second) && !ringed(first); }))
        << PondrelTest::cardFieldLabel(second).toStdString();
    saveScreenshot(card, "chats_new_contact_card.png");
    card->close();
}

// The smiley picker shows the pictures a message shows for the codes; the
// one picked goes into the message, and Bob's program shows it.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, TheSmileyPickerShowsThePicturesAndPutsThePickedOneIn) {
    PondrelTest::OpenChat chat;
    ASSERT_NO_FATAL_FAILURE(aliceOpensChatWithBob(chat));
    QQuickItem* root = chat.window->contentItem();
    QQuickItem* button = PondrelTest::findItem(root, "emoticonsButton");
    QQuickItem* selector = PondrelTest::findItem(root, "smileySelector");
    ASSERT_TRUE(button && selector);
    ASSERT_TRUE(PondrelTest::activateWindow(chat.window));
    // The picker closes when its button loses the focus, and under load the
    // window can lose it to another one, or a click can come before the
    // window takes input: the window is raised and the button clicked again
    // while the picker is closed.
    ASSERT_TRUE(spinUntil([&] {
        if (!selector->isVisible()) {
            PondrelTest::activateWindow(chat.window);
            PondrelTest::clickCentre(chat.window, button);
        }
        return spinUntil([&] { return selector->isVisible() && selector->opacity() == 1.0; }, 3000);
    }, 30000));
    QList<QQuickItem*> smileys = PondrelTest::itemsNamed(selector, "smileyItem");
    ASSERT_GE(smileys.size(), 8);
    std::sort(smileys.begin(), smileys.end(), [](QQuickItem* a, QQuickItem* b) {
        const QPointF at = a->mapToScene({0, 0}), bt = b->mapToScene({0, 0});
        return at.y() < bt.y() || (at.y() == bt.y() && at.x() < bt.x());
    });
    // Each cell shows the centre colour of its code's picture.
    const auto showsPicture = [&](int index) {
        const QImage picture = QImage(QStringLiteral(":/smileys/%1.png").arg(index)).convertToFormat(QImage::Format_ARGB32);
        QQuickItem* cell = smileys.at(index);
        const QImage shown = chat.window->grabWindow()
                                 .copy(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toAlignedRect())
                                 .convertToFormat(QImage::Format_ARGB32);
        return !picture.isNull() && PondrelTest::pixelsOfColour(shown, QColor(picture.pixel(8, 8)), 24) >=
                                        PondrelTest::pixelsOfColour(picture, QColor(picture.pixel(8, 8)), 24) * 8 / 10;
    };
    for (int index = 0; index < smileys.size(); ++index) {
        SCOPED_TRACE(smileys.at(index)->property("smileyText").toString().toStdString());
        EXPECT_TRUE(spinUntil([&] { return showsPicture(index); }, 5000));
    }
    saveScreenshot(chat.window, "chats_smiley_picker.png");
    const QString code = smileys.first()->property("smileyText").toString().section(QLatin1Char(' '), 0, 0);
    PondrelTest::clickCentre(chat.window, smileys.first());
    EXPECT_TRUE(spinUntil([&] { return !selector->isVisible(); }));
    EXPECT_EQ(chat.input->property("text").toString(), code);
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral(" hello")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("toast hello")));
}

// Under openbox, a chat window has the minimize, maximize and close
// buttons the main window has.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, UnderOpenboxAChatWindowCanBeMinimizedMaximizedAndClosed) {
    // A display of the case's own: openbox would manage every window of the
    // shared one.
    ownDisplay = std::make_unique<TestSupport::PrivateXServer>();
    ASSERT_TRUE(ownDisplay->isRunning());
    qputenv("PONDREL_XVFB_DISPLAY", ownDisplay->display().toLocal8Bit());
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    openbox = std::make_unique<PondrelTest::Openbox>();
    ASSERT_TRUE(openbox->start(ownDisplay->display())) << openbox->output().toStdString();
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
    const QStringList actions{QStringLiteral("_NET_WM_ACTION_MINIMIZE"), QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ"),
                              QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"), QStringLiteral("_NET_WM_ACTION_CLOSE")};
    const auto allows = [&](QWindow* window) {
        const QString allowed = openbox->windowProperty(window->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        for (const QString& action : actions)
            if (!allowed.contains(action)) return false;
        return true;
    };
    EXPECT_TRUE(spinUntil([&] { return allows(app().getMainWindow()); }, 10000))
        << openbox->windowProperty(app().getMainWindow()->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
    PondrelTest::OpenChat chat = PondrelTest::waitForOpenChat();
    ASSERT_TRUE(chat.window);
    EXPECT_TRUE(spinUntil([&] { return allows(chat.window); }, 10000))
        << openbox->windowProperty(chat.window->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(openbox->saveScreen(QStringLiteral(PONDREL_ARTIFACTS_DIR "/chats_window_under_openbox.png")));
    ASSERT_NO_FATAL_FAILURE(aliceCloses(chat.window));

    // The window a message's toast opens is the same kind of window.
    ASSERT_NO_FATAL_FAILURE(startBob());
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("chat alice@localhost")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("type Are you there?")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("send")));
    ASSERT_NO_FATAL_FAILURE(aliceOpensToastOf(QStringLiteral("Are you there?"), chat));
    EXPECT_TRUE(spinUntil([&] { return allows(chat.window); }, 10000))
        << openbox->windowProperty(chat.window->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).toStdString();
    EXPECT_TRUE(openbox->saveScreen(QStringLiteral(PONDREL_ARTIFACTS_DIR "/chats_toast_window_under_openbox.png")));
}

// The conversation's row in the main window's "Active" list shows its
// newest message, Bob's answers and Alice's own, not the first one.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, TheActiveRowShowsTheNewestMessage) {
    PondrelTest::OpenChat chat;
    ASSERT_NO_FATAL_FAILURE(aliceOpensChatWithBob(chat));
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("first of mine")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("toast first of mine")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("shows first of mine")));
    QQuickItem* status = nullptr;
    const auto shown = [&] {
        status = PondrelTest::findItem(app().getMainWindow()->rootObject(), "activeStatus");
        return status ? status->property("text").toString() : QString();
    };
    EXPECT_TRUE(spinUntil([&] { return shown() == QLatin1String("first of mine"); }, 10000)) << shown().toStdString();
    for (const QString& answer : {QStringLiteral("an answer"), QStringLiteral("a second answer")}) {
        ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("type ") + answer));
        ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("send")));
        EXPECT_TRUE(spinUntil([&] { return shown() == answer; }, 20000)) << shown().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("mine again")));
    EXPECT_TRUE(spinUntil([&] { return shown() == QLatin1String("mine again"); }, 10000)) << shown().toStdString();
    saveScreenshot(app().getMainWindow(), "chats_active_row_newest.png");
}

// Bob's other device sends Alice a headline nested 20,000 deep and a chat
// message nested 10,000 deep to her program's own address: her program
// leaves them out and goes on, showing his next message and answering its
// receipt.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, DeeplyNestedMessagesLeaveTheProgramShowingAndAnswering) {
    ASSERT_NO_FATAL_FAILURE(startXmpp());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
    std::unique_ptr<QXmppClient> device = m_Server.client(m_Bob, m_BobPassword, QStringLiteral("other"));
    auto* receipts = new QXmppMessageReceiptManager;
    device->addExtension(receipts);
    const QString alice = m_Alice + QStringLiteral("@localhost");
    QStringList resources;
    ASSERT_TRUE(spinUntil([&] {
        resources = device->isConnected() ? device->findExtension<QXmppRosterManager>()->getResources(alice)
                                          : QStringList();
        return !resources.isEmpty();
    }, 20000)) << "Bob's device never saw Alice's program online";

    PondrelTest::OddShape headline;
    headline.depth = 20000;
    headline.type = QXmppMessage::Headline;
    device->sendPacket(PondrelTest::OddMessage(alice, QStringLiteral("deep headline"), headline));
    PondrelTest::OddShape chat;
    chat.depth = 10000;
    chat.withBody = false;
    device->sendPacket(PondrelTest::OddMessage(alice + QLatin1Char('/') + resources.first(), QString(), chat));
    QXmppMessage after(QString(), alice, QStringLiteral("after the deep ones"));
    after.setType(QXmppMessage::Chat);
    after.setReceiptRequested(true);
    QSignalSpy delivered(receipts, &QXmppMessageReceiptManager::messageDelivered);
    device->sendPacket(after);

    QML::CommunicationNotification* toast = nullptr;
    EXPECT_TRUE(spinUntil(
        [&] {
            return (toast = PondrelTest::windowShowing<QML::CommunicationNotification>(
                        QStringLiteral("after the deep ones")));
        },
        30000))
        << "no toast for the message after the deep ones";
    if (toast) saveScreenshot(toast, "chats_after_deep_messages_toast.png");
    EXPECT_TRUE(spinUntil([&] { return !delivered.isEmpty(); }, 30000)) << "no receipt from Alice's program";
}

}  // namespace
