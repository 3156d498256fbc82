// Chat rooms in the whole program on the suite's Xvfb, signed in through a
// device-management document to prosody with its multi-user chat: Bob
// (signed in with a core of his own) makes a room and invites Alice; her
// program shows the invitation, takes her in, keeps the room in its rooms
// view, joins it again from the room's menu, and her room window lists
// them both and carries their messages.
//
// Each case has an X server of its own: an open menu closes when its window
// loses the keyboard, and on the suite's shared display the program of a
// case running beside this one takes the keyboard whenever it activates a
// window of its own.
#include <QApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QXmppDataForm.h>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/support/private_x_server.h"
#include "tests/ui/pc/support/form_fields.h"
#include "tests/ui/pc/support/menu_choice.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/second_start.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::Controllers::CommunicationSession;
using PondrelTest::findItem;
using PondrelTest::Prosody;
using TestSupport::spinUntil;

constexpr int kWaitMs = 20000;

class RoomsProgramTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Display.isRunning()) << "Xvfb did not start (Debian package xvfb)";
        m_Display.useForQt();
        qputenv("QT_QUICK_BACKEND", "software");
        ASSERT_TRUE(QDir().mkpath(m_Folder.filePath(QStringLiteral("certs"))));
        m_Certificates = std::make_unique<TestSupport::CertificateMaker>(m_Folder.filePath(QStringLiteral("certs")));
        ASSERT_TRUE(m_Certificates->makeCa(QStringLiteral("Test CA")));
        ASSERT_TRUE(m_Certificates->makeServer(QStringLiteral("server"), QStringLiteral("localhost"),
                                               {QStringLiteral("DNS:localhost")}));
        ASSERT_TRUE(m_Certificates->trustCa()) << m_Certificates->error().toStdString();
        ASSERT_TRUE(m_Kamailio.state.loaded);
        for (const auto& user : m_Kamailio.state.users)
            m_Passwords.insert(QString::fromStdString(user.first), QString::fromStdString(user.second));
        Prosody::Options options;
        options.users = QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")};
        for (const QString& user : options.users) options.passwords.insert(user, m_Passwords.value(user));
        options.rosters = {{QStringLiteral("alice"), {QStringLiteral("bob"), QStringLiteral("carol")}},
                           {QStringLiteral("bob"), {QStringLiteral("alice")}}};
        options.certificate = m_Certificates->path(QStringLiteral("server.pem"));
        options.key = m_Certificates->path(QStringLiteral("server.key"));
        ASSERT_TRUE(m_Prosody.start(m_Folder.filePath(QStringLiteral("prosody")), options))
            << m_Prosody.error().toStdString();
    }
    // The account's document, served once the program runs (the server
    // needs its event loop).
    void serveDocument() {
        ASSERT_TRUE(m_Documents.listen());
        m_Documents.serve(QStringLiteral("/rooms.json"),
                          QStringLiteral(R"({"version": 1, "services": {)"
                                         R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)"
                                         R"("xmpp": {"server": "127.0.0.1", "port": %3,)"
                                         R"( "domain": "localhost", "conferenceDomain": "conference.localhost"}}})")
                              .arg(m_Kamailio.state.sipPort)
                              .arg(QString::fromStdString(m_Kamailio.state.domain))
                              .arg(m_Prosody.port())
                              .toUtf8());
    }
    void TearDown() override {
        if (m_Bob && m_Bob->getSession()) {
            m_Bob->signout();
            spinUntil([&] { return m_Bob->getSession() == nullptr; }, kWaitMs);
        }
        m_Bob.reset();
        PondrelTest::StartedProgram::TearDown();
    }

    QString document() const { return m_Documents.url(QStringLiteral("/rooms.json")); }

    // Bob, signed in with a core of his own.
    bool signInBob() {
        m_Bob = std::make_unique<Corlen::Client>(nullptr, nullptr, QString(), false);
        m_Bob->setSipLocalPort(m_Ports.port(1));
        Corlen::Utils::Credentials::CredentialsData data;
        data.setUsername(QStringLiteral("bob"));
        data.setPassword(m_Passwords.value(QStringLiteral("bob")));
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
        m_Bob->signin(credentials, document(), nullptr, nullptr);
        return spinUntil([&] {
            const Corlen::Sessions::SessionManagerBase* session = m_Bob->getSession();
            const Corlen::Sessions::SubSession* xmpp = session ? session->getXmppSubSession() : nullptr;
            return session && session->getState() == Corlen::Sessions::SessionManagerBase::Open && xmpp &&
                   xmpp->getState() == Corlen::Sessions::SubSession::Connected;
        }, kWaitMs);
    }

    // Signs Alice in through the login window.
    void signInAlice() {
        app().getClient()->setSipLocalPort(m_Ports.first());
        QML::LoginWindow* login = app().getLoginWindow();
        ASSERT_TRUE(login);
        login->showLoginDialog(false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
        QQuickItem* address = findItem(login->rootObject(), "teqaAddressField");
        ASSERT_TRUE(address);
        address->setProperty("text", QString());
        ASSERT_TRUE(PondrelTest::typeText(login, address, document()));
        QQuickItem* username = findItem(login->rootObject(), "usernameBox");
        ASSERT_TRUE(username);
        ASSERT_TRUE(PondrelTest::typeText(login, username->property("input").value<QQuickItem*>(), QStringLiteral("alice")));
        ASSERT_TRUE(PondrelTest::typeText(login, findItem(login->rootObject(), "passwordField"),
                                          m_Passwords.value(QStringLiteral("alice"))));
        QTest::keyClick(static_cast<QWindow*>(login), Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return app().getMainWindow() != nullptr; }, kWaitMs))
            << app().getClient()->signinErrorText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
        const Corlen::Sessions::SubSession* xmpp = app().getSessionManager()->getXmppSubSession();
        ASSERT_TRUE(xmpp);
        ASSERT_TRUE(spinUntil([&] { return xmpp->getState() == Corlen::Sessions::SubSession::Connected; }, kWaitMs));
    }

    void signInBoth() {
        ASSERT_TRUE(startWithStyle());
        ASSERT_NO_FATAL_FAILURE(serveDocument());
        ASSERT_NO_FATAL_FAILURE(signInAlice());
        ASSERT_TRUE(signInBob()) << m_Bob->signinErrorText().toStdString();
    }

    // Bob makes a room and fills in its form: the name and what edit sets.
    void bobMakesRoom(const QString& name, const std::function<void(QXmppDataForm&)>& edit = {}) {
        Corlen::Sessions::SessionManagerBase* bobs = m_Bob->getSession();
        Corlen::Controllers::XmppChatController* rooms = bobs->xmppChatController();
        QObject::connect(rooms, &Corlen::Controllers::XmppChatController::xmppRoomConfigReceived, rooms,
                         [=](const QString& jid, const QXmppDataForm& form, Corlen::Controllers::XmppChat* chat) {
                             m_RoomJid = jid;
                             m_RoomName = name;
                             m_BobsChat = chat;
                             QXmppDataForm filled = form;
                             PondrelTest::setValue(filled, "muc#roomconfig_roomname", name);
                             if (edit) edit(filled);
                             rooms->roomConfigured(jid, filled);
                         });
        bobs->getCommsSessionController()->createChat();
        ASSERT_TRUE(spinUntil([&] { return m_BobsChat && m_BobsChat->getState() == 0; }, kWaitMs));
        ASSERT_TRUE(m_RoomJid.endsWith(QLatin1String("@conference.localhost"))) << m_RoomJid.toStdString();
        for (CommunicationSession* session : bobs->getCommsSessionController()->commsList())
            if (session->getChatInterface() == m_BobsChat) m_BobsSession = session;
        ASSERT_TRUE(m_BobsSession);
    }

    // Bob drops Alice on his room's window; her program shows the
    // invitation (saved to the file), and she clicks it.
    void bobInvitesAlice(const char* screenshot) {
        const Corlen::Contacts::ContactPtr alice =
            m_Bob->getSession()->contactsManager()->getContactByJid(QStringLiteral("alice@localhost"));
        ASSERT_TRUE(alice);
        m_BobsSession->addParticipants(QString::number(alice->getId()), QStringLiteral("xmpp:alice@localhost"));
        QML::CommunicationNotification* toast = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* found = qobject_cast<QML::CommunicationNotification*>(window))
                    if (found->isVisible()) toast = found;
            return toast != nullptr;
        }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
        QQuickItem* message = findItem(toast->rootObject(), "message");
        ASSERT_TRUE(message);
        EXPECT_TRUE(spinUntil([&] { return message->property("text").toString().contains(QLatin1String("bob")); }))
            << message->property("text").toString().toStdString();
        QQuickItem* header = findItem(toast->rootObject(), "header");
        ASSERT_TRUE(header);
        EXPECT_EQ(header->property("text").toString(), QStringLiteral("Group Chat (%1)").arg(m_RoomName));
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(toast->grabWindow().save(QString::fromUtf8(screenshot)));
        QTest::mouseClick(toast, Qt::LeftButton, Qt::NoModifier,
                          message->mapToScene(QPointF(message->width() / 2, message->height() / 2)).toPoint());
    }

    // Shows the rooms view with its button and waits for the room's row.
    QQuickItem* listedRoom(const QString& name) {
        QML::MainWindow* main = app().getMainWindow();
        QQuickItem* roomsButton = nullptr;
        for (QQuickItem* button : PondrelTest::itemsNamed(main->rootObject(), "leftPaneButton"))
            if (button->property("isRooms").toBool()) roomsButton = button;
        EXPECT_TRUE(roomsButton);
        if (!roomsButton) return nullptr;
        EXPECT_TRUE(spinUntil([&] { return roomsButton->isEnabled(); }, kWaitMs));
        EXPECT_TRUE(PondrelTest::activateWindow(main));
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier,
                          roomsButton->mapToScene(QPointF(roomsButton->width() / 2, roomsButton->height() / 2)).toPoint());
        QQuickItem* row = nullptr;
        EXPECT_TRUE(spinUntil([&] { return (row = roomRow(name)) != nullptr; }, kWaitMs)) << name.toStdString();
        return row;
    }

    // Opens the listed room's menu with the right button and chooses the
    // entry. (The list's rows are made again when the rooms change.)
    void chooseFromRoomMenu(const QString& room, const QString& entry) {
        QML::MainWindow* main = app().getMainWindow();
        PondrelTest::chooseFromMenu(main, [&] {
            QQuickItem* row = roomRow(room);
            ASSERT_TRUE(row) << room.toStdString();
            QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier,
                              row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        }, entry, [](QMenu* menu) {
            QStringList entries;
            for (QAction* action : menu->actions()) entries << action->text();
            EXPECT_EQ(entries, (QStringList{QStringLiteral("Join Room"), QStringLiteral("Edit Room"), QString(),
                                            QStringLiteral("Delete Room")}));
        });
    }

    QQuickItem* roomRow(const QString& name) {
        for (QQuickItem* row : PondrelTest::itemsNamed(app().getMainWindow()->rootObject(), "roomRow"))
            if (row->isVisible() && row->property("roomName").toString() == name) return row;
        return nullptr;
    }

    QML::CommunicationsWindow* roomWindow() {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* found = qobject_cast<QML::CommunicationsWindow*>(window))
                if (found->isVisible()) return found;
        return nullptr;
    }

    static TestSupport::PrivateXServer::Options displayOptions() {
        TestSupport::PrivateXServer::Options options;
        options.screenSize = QSize(1920, 1080);
        return options;
    }

    TestSupport::PrivateXServer m_Display{displayOptions()};
    Interop::OwnKamailio m_Kamailio{"sip_service.cfg"};
    TestSupport::PortBlock m_Ports;
    QMap<QString, QString> m_Passwords;
    QTemporaryDir m_Folder;
    std::unique_ptr<TestSupport::CertificateMaker> m_Certificates;
    Prosody m_Prosody;
    TestSupport::DocumentServer m_Documents;  // made before the process object, listening after
    std::unique_ptr<Corlen::Client> m_Bob;
    // Bob's room.
    QString m_RoomJid;
    QString m_RoomName;
    QPointer<Corlen::Controllers::XmppChat> m_BobsChat;
    QPointer<CommunicationSession> m_BobsSession;
};

TEST_F(RoomsProgramTest, AnInvitationJoinedListsTheRoomWhoseWindowCarriesTheTalk) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    QML::MainWindow* main = app().getMainWindow();
    ASSERT_NO_FATAL_FAILURE(bobMakesRoom(QStringLiteral("Design Review")));

    // He drops Alice on its window: her program shows the invitation, and
    // choosing it takes her in.
    ASSERT_NO_FATAL_FAILURE(bobInvitesAlice(PONDREL_ARTIFACTS_DIR "/room_invitation.png"));
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return m_BobsSession->getParticipants()->rowCount() == 2; }, kWaitMs));
    CommunicationSession* bobsSession = m_BobsSession;
    QPointer<Corlen::Controllers::XmppChat> bobsChat = m_BobsChat;
    const QString roomJid = m_RoomJid;

    // Closed, the room stays in her rooms view.
    window->close();
    ASSERT_TRUE(spinUntil([&] { return roomWindow() == nullptr; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return bobsSession->getParticipants()->rowCount() == 1; }, kWaitMs));
    QQuickItem* row = nullptr;
    ASSERT_NO_FATAL_FAILURE(row = listedRoom(QStringLiteral("Design Review")));
    EXPECT_EQ(row->property("roomJid").toString(), roomJid);
    EXPECT_FALSE(findItem(row, "roomJoined")->isVisible());
    EXPECT_EQ(findItem(row, "roomName")->property("text").toString(), QStringLiteral("Design Review"));
    EXPECT_TRUE(main->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/rooms_view.png")));

    // Join Room from the room's menu opens its window with both in it.
    ASSERT_NO_FATAL_FAILURE(chooseFromRoomMenu(QStringLiteral("Design Review"), QStringLiteral("Join Room")));
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, kWaitMs));
    CommunicationSession* session = window->getSession();
    ASSERT_TRUE(session);
    ASSERT_TRUE(spinUntil([&] { return session->getParticipants()->rowCount() == 2; }, kWaitMs));
    QStringList names;
    for (int i = 0; i < 2; ++i) names << session->getParticipants()->index(i).data(Qt::DisplayRole).toString();
    names.sort();
    const Corlen::Contacts::ContactPtr bob =
        app().getSessionManager()->contactsManager()->getContactByJid(QStringLiteral("bob@localhost"));
    ASSERT_TRUE(bob);
    EXPECT_EQ(names, (QStringList{QStringLiteral("alice"), bob->getDisplayName()}));
    EXPECT_TRUE(spinUntil([&] {
        QQuickItem* joined = roomRow(QStringLiteral("Design Review"));
        return joined && findItem(joined, "roomJoined")->isVisible();
    }, kWaitMs));
    // Without a subject the window goes by the room's name.
    EXPECT_TRUE(spinUntil([&] { return window->title().startsWith(QLatin1String("Design Review")); }, kWaitMs))
        << window->title().toStdString();

    // Alice types into the room window; Bob's core has it, and his answer
    // shows in her window.
    QQuickItem* input = findItem(window->rootObject(), "messageInput");
    ASSERT_TRUE(input);
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    ASSERT_TRUE(bobsChat && bobsChat->getChatModel());
    QStringList bobSeesTyping;
    QObject::connect(bobsChat.data(), &Corlen::Controllers::ChatInterface::typersChanged, bobsChat.data(),
                     [&](const QStringList& typers) { bobSeesTyping = typers; });
    ASSERT_TRUE(PondrelTest::typeText(window, input, QStringLiteral("Shall we start?")));
    // Bob's core hears her typing, until the message goes.
    EXPECT_TRUE(spinUntil([&] { return bobSeesTyping == QStringList{QStringLiteral("alice@localhost")}; }, kWaitMs))
        << bobSeesTyping.join(QStringLiteral(", ")).toStdString();
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return bobSeesTyping.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return bobsChat->getChatModel()->getLastMessage() == QLatin1String("Shall we start?"); },
                          kWaitMs));
    // His typing shows in her window's typing line.
    bobsChat->setTyping(true);
    QQuickItem* typingLine = findItem(window->rootObject(), "typingNotification");
    ASSERT_TRUE(typingLine);
    EXPECT_TRUE(spinUntil([&] {
        const QString text = typingLine->property("text").toString();
        return text.contains(QLatin1String("bob")) && text.endsWith(QLatin1String(" is typing..."));
    }, kWaitMs)) << typingLine->property("text").toString().toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/room_typing.png")));
    // As his chat view sends it: by the slot's name.
    ASSERT_TRUE(QMetaObject::invokeMethod(bobsChat.data(), "sendMessage", Q_ARG(QString, QStringLiteral("Yes, go ahead"))));
    Corlen::Models::ChatModel* alicesMessages = session->getChatInterface()->getChatModel();
    ASSERT_TRUE(spinUntil([&] { return alicesMessages->getLastMessage() == QLatin1String("Yes, go ahead"); }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return typingLine->property("text").toString().isEmpty(); }, kWaitMs));
    EXPECT_EQ(alicesMessages->getMessages().last().direction, 1);
    // Both messages are drawn, each once, with who wrote it.
    auto shown = [&](const QString& text) {
        int rows = 0;
        for (QQuickItem* item : PondrelTest::itemsNamed(window->rootObject(), "messageText"))
            if (item->isVisible() && item->width() > 0 && item->property("text").toString().contains(text)) ++rows;
        return rows;
    };
    EXPECT_TRUE(spinUntil([&] { return shown(QStringLiteral("Yes, go ahead")) == 1; }, kWaitMs));
    EXPECT_EQ(shown(QStringLiteral("Shall we start?")), 1);
    EXPECT_TRUE(PondrelTest::drawnText(window->rootObject(), QStringLiteral("bob")));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/room_window.png")));

    // A member may not dismiss the room's owner: the room's refusal shows
    // above the participants, and bob stays.
    app().getSessionManager()->xmppChatController()->kickParticipant(roomJid, QStringLiteral("bob"));
    QQuickItem* refusal = findItem(window->rootObject(), "meetMeErrorText");
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(spinUntil([&] {
        return refusal->isVisible() && refusal->property("text").toString() == QLatin1String("Dismiss participant failed");
    }, kWaitMs)) << refusal->property("text").toString().toStdString();
    EXPECT_EQ(session->getParticipants()->rowCount(), 2);
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/room_dismiss_refused.png")));

    // Closed again, a "vorq:" link that names the room's chat (as an
    // invitation to a room carries it) brings her back in.
    window->close();
    ASSERT_TRUE(spinUntil([&] { return roomWindow() == nullptr; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return bobsSession->getParticipants()->rowCount() == 1; }, kWaitMs));
    const QString link = QStringLiteral("vorq:") +
                         QString::fromLatin1(QStringLiteral("chat=\"%1\"").arg(roomJid).toLatin1().toBase64());
    QFileOpenEvent opened{QUrl(link)};
    QCoreApplication::sendEvent(&app(), &opened);
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, kWaitMs));
    ASSERT_TRUE(window->getSession() && window->getSession()->getChatInterface());
    EXPECT_EQ(window->getSession()->getChatInterface()->getRoomJid(), roomJid);
    EXPECT_TRUE(spinUntil([&] { return bobsSession->getParticipants()->rowCount() == 2; }, kWaitMs));
}

// A link clicked in a mail or a browser comes as the argument of a second
// start (the desktop entry's "%u"), which hands it to the running program:
// the room it names opens, and its owner sees her come in.
TEST_F(RoomsProgramTest, ALinkGivenToASecondStartOpensTheRoomItNames) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_NO_FATAL_FAILURE(bobMakesRoom(QStringLiteral("Standup"), [](QXmppDataForm& form) {
        PondrelTest::setValue(form, "muc#roomconfig_membersonly", false);
    }));
    ASSERT_EQ(roomWindow(), nullptr);
    QProcess second;
    EXPECT_NE(PondrelTest::runWhileServing(second, QStringLiteral(PONDREL_PROGRAM),
                                           {Utils::VorqLink::write({QString(), m_RoomJid, QString(), QString()})}),
              -1);
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, kWaitMs));
    ASSERT_TRUE(window->getSession() && window->getSession()->getChatInterface());
    EXPECT_EQ(window->getSession()->getChatInterface()->getRoomJid(), m_RoomJid);
    EXPECT_TRUE(spinUntil([&] { return m_BobsSession->getParticipants()->rowCount() == 2; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/room_from_link.png")));
}

TEST_F(RoomsProgramTest, APasswordRoomAsksForItsPasswordAndOnlyItsOwnerEditsOrDeletesIt) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_NO_FATAL_FAILURE(bobMakesRoom(QStringLiteral("Budget"), [](QXmppDataForm& form) {
        PondrelTest::setValue(form, "muc#roomconfig_membersonly", false);
        PondrelTest::setValue(form, "muc#roomconfig_passwordprotectedroom", true);
        PondrelTest::setValue(form, "muc#roomconfig_roomsecret", QStringLiteral("open-sesame"));
    }));

    // The invitation carries no password: the room asks for it.
    ASSERT_NO_FATAL_FAILURE(bobInvitesAlice(PONDREL_ARTIFACTS_DIR "/room_password_invitation.png"));
    Widgets::Conference::XmppPasswordDialog* prompt = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Widgets::Conference::XmppPasswordDialog*>(widget))
                if (found->isVisible()) prompt = found;
        return prompt != nullptr;
    }, kWaitMs));
    auto* error = prompt->findChild<QLabel*>(QStringLiteral("errorLabel"));
    auto* password = prompt->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    auto* ok = prompt->findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_TRUE(error && password && ok);
    EXPECT_EQ(error->text(), QStringLiteral("A password is required to enter this room"));
    EXPECT_FALSE(ok->isEnabled());
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(prompt->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/room_password.png")));
    QTest::keyClicks(password, QStringLiteral("open-sesame"));
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return m_BobsSession->getParticipants()->rowCount() == 2; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return roomWindow() != nullptr; }, kWaitMs));

    // Editing another's room shows the server's refusal.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    const int before = boxes().count();
    ASSERT_TRUE(listedRoom(QStringLiteral("Budget")));
    ASSERT_NO_FATAL_FAILURE(chooseFromRoomMenu(QStringLiteral("Budget"), QStringLiteral("Edit Room")));
    ASSERT_TRUE(spinUntil([&] { return boxes().count() > before; }, kWaitMs));
    EXPECT_EQ(boxes().last().text, QStringLiteral("You are not the owner of this room. Only the owner can edit the room."));

    // So does deleting it, once confirmed.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    const int edited = boxes().count();
    ASSERT_NO_FATAL_FAILURE(chooseFromRoomMenu(QStringLiteral("Budget"), QStringLiteral("Delete Room")));
    Dialogs::DeleteRoomDialog* confirmation = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialogs::DeleteRoomDialog*>(widget))
                if (found->isVisible()) confirmation = found;
        return confirmation != nullptr;
    }, kWaitMs));
    auto* yes = confirmation->findChild<QPushButton*>(QStringLiteral("yesButton"));
    ASSERT_TRUE(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return boxes().count() > edited; }, kWaitMs));
    EXPECT_EQ(boxes().last().text,
              QStringLiteral("You are not the owner of this room. Only the owner can delete the room."));
    EXPECT_TRUE(roomRow(QStringLiteral("Budget")));
}

TEST_F(RoomsProgramTest, AddRoomFromTheAddButtonMakesARoomTheRoomsViewLists) {
    ASSERT_TRUE(startWithStyle());
    ASSERT_NO_FATAL_FAILURE(serveDocument());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QML::MainWindow* main = app().getMainWindow();

    // The add button's menu offers Add Room, enabled once signed in.
    QQuickItem* add = findItem(main->rootObject(), "addButton");
    ASSERT_TRUE(add);
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    ASSERT_NO_FATAL_FAILURE(PondrelTest::chooseFromMenu(main, [&] {
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier,
                          add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    }, QStringLiteral("Add Room"), [](QMenu* menu) {
        EXPECT_TRUE(menu->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/add_room_menu.png")));
    }));

    // Its form asks the room's name; Create makes the room.
    Dialogs::ConfigureRoom* form = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialogs::ConfigureRoom*>(widget))
                if (found->isVisible()) form = found;
        return form != nullptr;
    }, kWaitMs));
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    auto* create = form->findChild<QPushButton*>(QStringLiteral("createButton"));
    ASSERT_TRUE(name && create);
    EXPECT_TRUE(create->isVisible());
    QTest::keyClicks(name, QStringLiteral("Launch Plan"));
    ASSERT_TRUE(create->isEnabled());
    EXPECT_TRUE(form->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/add_room_form.png")));
    QTest::mouseClick(create, Qt::LeftButton);
    // Its window, open since Add Room, goes by the name given.
    QML::CommunicationsWindow* window = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        return (window = roomWindow()) != nullptr && window->title() == QLatin1String("Launch Plan (Owner)");
    }, kWaitMs)) << (window ? window->title().toStdString() : "no window");

    // The new room is in the rooms view, by its name.
    QQuickItem* row = nullptr;
    ASSERT_NO_FATAL_FAILURE(row = listedRoom(QStringLiteral("Launch Plan")));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->property("roomJid").toString().endsWith(QLatin1String("@conference.localhost")))
        << row->property("roomJid").toString().toStdString();
    EXPECT_TRUE(main->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/add_room_listed.png")));
}

TEST_F(RoomsProgramTest, ChatWithTwoChosenContactsOpensAPrivateRoomBobIsInvitedTo) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    QML::MainWindow* main = app().getMainWindow();
    int bobsInvitations = 0;
    QObject::connect(m_Bob->getSession()->getCommsSessionController(),
                     &Corlen::Controllers::CommsSessionController::sessionCreated, m_Bob.get(),
                     [&](CommunicationSession*, bool incoming) { bobsInvitations += incoming; });

    // Alice picks bob, then carol with Ctrl, and chooses Chat from the menu.
    auto row = [&](const QString& jid) -> QQuickItem* {
        for (QQuickItem* shown : PondrelTest::itemsNamed(main->rootObject(), "contactRow")) {
            const auto* contact = shown->property("contact").value<Corlen::Contacts::IContact*>();
            if (shown->isVisible() && contact && contact->getJid() == jid) return shown;
        }
        return nullptr;
    };
    auto centre = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    ASSERT_TRUE(spinUntil([&] { return row(QStringLiteral("bob@localhost")) && row(QStringLiteral("carol@localhost")); },
                          kWaitMs));
    ASSERT_NO_FATAL_FAILURE(PondrelTest::chooseFromMenu(main, [&] {
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier, centre(row(QStringLiteral("bob@localhost"))));
        QTest::mouseClick(main, Qt::LeftButton, Qt::ControlModifier, centre(row(QStringLiteral("carol@localhost"))));
        QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, centre(row(QStringLiteral("carol@localhost"))));
    }, QStringLiteral("Chat")));

    // A room window opens for her at once, with no form to fill; Bob is
    // invited and, once in, the window lists them both.
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return bobsInvitations == 1; }, kWaitMs));
    // The invitations go once the room is configured: no form was shown.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Dialogs::ConfigureRoom*>(widget) && widget->isVisible());
    CommunicationSession* session = window->getSession();
    ASSERT_TRUE(session && session->getChatInterface());
    const QString roomJid = session->getChatInterface()->getRoomJid();
    EXPECT_TRUE(roomJid.endsWith(QLatin1String("@conference.localhost"))) << roomJid.toStdString();
    // Bob takes it up; she sees him come in.
    m_Bob->getSession()->getCommsSessionController()->createGroupChat(roomJid, Corlen::Controllers::ChatType::GroupChat);
    ASSERT_TRUE(spinUntil([&] { return session->getParticipants()->rowCount() == 2; }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::drawnText(window->rootObject(), QStringLiteral("bob")); }, kWaitMs));
    // He came after her window opened: it still names him by his name.
    Corlen::Controllers::ChatInterface* bobsChat = nullptr;
    for (CommunicationSession* his : m_Bob->getSession()->getCommsSessionController()->commsList())
        if (his->getChatInterface() && his->getChatInterface()->getRoomJid() == roomJid) bobsChat = his->getChatInterface();
    ASSERT_TRUE(bobsChat);
    bobsChat->setTyping(true);
    const Corlen::Contacts::ContactPtr bob =
        app().getSessionManager()->contactsManager()->getContactByJid(QStringLiteral("bob@localhost"));
    ASSERT_TRUE(bob);
    QQuickItem* typingLine = findItem(window->rootObject(), "typingNotification");
    ASSERT_TRUE(typingLine);
    EXPECT_TRUE(spinUntil([&] {
        return typingLine->property("text").toString() == bob->getDisplayName() + QStringLiteral(" is typing...");
    }, kWaitMs)) << typingLine->property("text").toString().toStdString();
    // A room with neither name nor subject: its window says what it is,
    // and that she made it.
    EXPECT_TRUE(spinUntil([&] { return window->title() == QLatin1String("Group Communications (Owner)"); }, kWaitMs))
        << window->title().toStdString();
    // Never among the kept rooms.
    EXPECT_EQ(app().getSessionManager()->xmppChatController()->getChatRoomsFilter()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/private_group_chat.png")));
}

}  // namespace
