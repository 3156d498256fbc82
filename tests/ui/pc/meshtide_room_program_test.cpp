// The whole program on the suite's Xvfb, signed in through a login document
// that names prosody and the tests' conference server: alice clicks the rooms button,
// her room's communication window lists her, bob (the second participant
// program, another user's client) joins the room and the window lists both;
// closing the window leaves the room; the server stopped under the room
// ends it with the error the core reports. Bob's own program joins alice's
// room from the invitation she copies, and each lists both; his closing
// his window, or signing out, leaves the room at both ends. With alice's
// program on an X server of the case's own, she shares from her window's
// share button and selector, her panel pauses, resumes and stops the share
// Bob's program shows (closed by hand, it ends the share too); Bob asks
// for control, she allows it, his click and key reach a window on her
// screen until she takes control back. His clicks on her shared window land
// on the point he clicked, wherever she moves it; what he types into his
// own chat meanwhile stays his. The sharing cases' accounts name a SIP
// service as the local service's do, and every click waits until its
// control shows inside its window; a sharer's program that ends gives way
// to Alice's next share; control ends with the controller's leaving and
// with the share. With three programs (bob's and carol's on desktops
// of their own), each participant shares in turn from the windows and the
// others see it; a share that cannot start says why in its controls.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QJsonObject>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QQmlListReference>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

#include "meshtide/bvsession/SessionMgr.h"
#include "platform/corlen/client.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/interop/support/peers.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/input_recording_window.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/platform/flat_window.h"
#include "tests/platform/corlen/other_participant.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/menu_choice.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "tests/ui/pc/support/window_showing.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/pyrashareselector.h"
#include "ui/pc/libqml/components/share_control_panel.h"

namespace {

using PondrelTest::itemsNamed;
using TestSupport::spinUntil;

class MeshtideRoomProgram : public PondrelTest::StartedProgram {
protected:
    // The display the program shows on: the suite's.
    virtual bool useDisplay() { return TestSupport::UseSuiteDisplayForQuick(); }
    // The account's SIP service for the login documents; none here.
    virtual QJsonObject sipService() { return QJsonObject(); }
    // Each user's one password for every service.
    virtual QString password(const QString& user) { return user + QStringLiteral("-secret"); }
    // The account's chat rooms service, on which collaboration rooms have
    // their chats; none here.
    virtual QString conferenceDomain() { return QString(); }
    void SetUp() override {
        ASSERT_TRUE(useDisplay());
        // The grabs' folder, whichever cases ran before in this build.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR)));
        // The rooms button wants the chat service too: prosody with STARTTLS
        // on a certificate of a CA the program trusts.
        TestSupport::CertificateMaker certificates(m_Folder.filePath("certs"));
        ASSERT_TRUE(QDir().mkpath(m_Folder.filePath("certs")));
        ASSERT_TRUE(certificates.makeCa("Test CA"));
        ASSERT_TRUE(certificates.makeServer("server", "localhost", {"DNS:localhost"}));
        ASSERT_TRUE(certificates.trustCa()) << certificates.error().toStdString();
        PondrelTest::Prosody::Options options;
        options.users = QStringList{"alice", "bob", "carol"};
        options.passwords = {{"alice", password("alice")}, {"bob", password("bob")}, {"carol", password("carol")}};
        options.certificate = certificates.path("server.pem");
        options.key = certificates.path("server.key");
        ASSERT_TRUE(m_Prosody.start(m_Folder.filePath("prosody"), options)) << m_Prosody.error().toStdString();
        // The program's application first: the servers' sockets live on its loop.
        ASSERT_TRUE(startWithStyle());
        ASSERT_TRUE(m_Server.start(Meshtide::Test::FakeConferenceServer::roomScenario(
            QJsonObject{{"alice", password("alice")}, {"bob", password("bob")}, {"carol", password("carol")}})));
        ASSERT_TRUE(m_Documents.listen());
        QJsonObject services{
            {"xmpp", QJsonObject{{"server", "127.0.0.1"}, {"port", int(m_Prosody.port())}, {"domain", "localhost"}}},
            {"conference", QJsonObject{{"server", m_Server.baseUrl() + "/"}, {"myRoomSession", "alice-room"}}}};
        if (!conferenceDomain().isEmpty()) {
            QJsonObject xmpp = services.value("xmpp").toObject();
            xmpp.insert("conferenceDomain", conferenceDomain());
            services.insert("xmpp", xmpp);
        }
        if (!sipService().isEmpty()) services.insert("sip", sipService());
        m_Documents.serve("/alice.json",
                          QJsonDocument(QJsonObject{{"version", 1}, {"displayName", "Alice Example"}, {"services", services}})
                              .toJson());
        QJsonObject bobsServices = services;
        bobsServices.insert("conference", QJsonObject{{"server", m_Server.baseUrl() + "/"}, {"myRoomSession", "bob-room"}});
        m_Documents.serve("/bob.json",
                          QJsonDocument(QJsonObject{{"version", 1}, {"displayName", "Bob Example"}, {"services", bobsServices}})
                              .toJson());
        QJsonObject carolsServices = services;
        carolsServices.insert("conference",
                              QJsonObject{{"server", m_Server.baseUrl() + "/"}, {"myRoomSession", "carol-room"}});
        m_Documents.serve("/carol.json", QJsonDocument(QJsonObject{{"version", 1},
                                                                   {"displayName", "Carol Example"},
                                                                   {"services", carolsServices}})
                                             .toJson());
        m_CaFile = certificates.caPath();
    }
    void TearDown() override {
        if (app().getClient()->getSession()) {
            app().getClient()->signout();
            EXPECT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr; }, 20000));
        }
        EXPECT_TRUE(spinUntil([] { return TSessionMgr::fgSession == nullptr; }, 20000));
        PondrelTest::StartedProgram::TearDown();
    }

    void type(QQuickItem* field, const QString& text) {
        ASSERT_TRUE(field);
        ASSERT_TRUE(PondrelTest::typeText(app().getLoginWindow(), field, text));
    }
    // As the user signs in: the document's address, then user and password.
    void signIn() {
        QPointer<QML::LoginWindow> login = app().getLoginWindow();
        ASSERT_TRUE(login);
        login->showLoginDialog(false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login.data()));
        QQuickItem* field = PondrelTest::findItem(login->rootObject(), "teqaAddressField");
        ASSERT_TRUE(field);
        field->setProperty("text", QString());
        type(field, m_Documents.url("/alice.json"));
        QQuickItem* username = PondrelTest::findItem(login->rootObject(), "usernameBox");
        ASSERT_TRUE(username);
        type(username->property("input").value<QQuickItem*>(), "alice");
        type(PondrelTest::findItem(login->rootObject(), "passwordField"), password("alice"));
        QTest::keyClick(static_cast<QWindow*>(login.data()), Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return app().getMainWindow() != nullptr; }, 20000))
            << app().getClient()->signinErrorText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
    }
    // Clicks the main window's rooms button, as the user opens the own room.
    void clickRoomsButton() {
        QML::MainWindow* main = app().getMainWindow();
        QQuickItem* rooms = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            for (QQuickItem* button : itemsNamed(main->contentItem(), "leftPaneButton"))
                if (button->isVisible() && button->property("isRooms").toBool() && button->isEnabled()) rooms = button;
            return rooms != nullptr;
        }, 20000)) << "no enabled rooms button; my room ready " << main->property("myRoomReady").toBool()
                   << ", chat connected " << main->property("xmppConnected").toBool();
        const QPoint middle = rooms->mapToScene(QPointF(rooms->width() / 2, rooms->height() / 2)).toPoint();
        if (conferenceDomain().isEmpty()) {
            QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier, middle);
            return;
        }
        // With chat rooms the button shows them; its menu joins the own room.
        PondrelTest::chooseFromMenu(main, [&] { QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, middle); },
                                    QStringLiteral("Join My Room"));
    }
    // The room's window, from its opening until it is closed for good.
    static QML::CommunicationsWindow* roomWindow() {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* room = qobject_cast<QML::CommunicationsWindow*>(window)) return room;
        return nullptr;
    }
    // The names the window's participant rows show.
    static QStringList shownNames(QML::CommunicationsWindow* window) {
        QStringList names;
        for (QQuickItem* name : itemsNamed(window->contentItem(), "participantName"))
            if (name->isVisible()) names << name->property("text").toString();
        names.sort();
        return names;
    }

    static Utils::Menu::MenuItem* entryOf(Utils::Menu::MenuModel* model, const QString& text) {
        for (int i = 0; model && i < model->count(); ++i) {
            Utils::Menu::MenuItem* item = model->getItemAt(i);
            if (item && QString(item->getText()).remove(QLatin1Char('&')) == text) return item;
        }
        return nullptr;
    }
    // Copies the own room's invitation with the main window's menu bar entry
    // Conversations > My Room Invitations > Copy My Room Invitation; the
    // room's link it holds.
    QString copyInvitation() {
        QML::MainWindow* main = app().getMainWindow();
        Utils::Menu::MenuItem* conversations = nullptr;
        for (QQuickItem* title : itemsNamed(main->contentItem(), "menuTitle")) {
            auto* item = title->property("item").value<Utils::Menu::MenuItem*>();
            if (title->isVisible() && item && QString(item->getText()).remove(QLatin1Char('&')) == QLatin1String("Conversations"))
                conversations = item;
        }
        EXPECT_TRUE(conversations) << "no Conversations menu";
        Utils::Menu::MenuItem* invitations =
            conversations ? entryOf(conversations->getMenuModel(), QStringLiteral("My Room Invitations")) : nullptr;
        EXPECT_TRUE(invitations) << "no My Room Invitations in the Conversations menu";
        Utils::Menu::MenuItem* copy =
            invitations ? entryOf(invitations->getMenuModel(), QStringLiteral("Copy My Room Invitation")) : nullptr;
        EXPECT_TRUE(copy && copy->isEnabled() && copy->isVisible()) << "no Copy My Room Invitation to choose";
        if (!copy) return QString();
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        static const QRegularExpression kLink(QStringLiteral("vorq:[A-Za-z0-9+/=]+"));
        QString link;
        spinUntil([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            link = data ? kLink.match(data->html()).captured() : QString();
            return !link.isEmpty();
        }, 10000);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        EXPECT_FALSE(link.isEmpty()) << "the clipboard holds: "
                                     << (data ? data->html() + " / " + data->text() : QString()).toStdString();
        return link;
    }

    // Carol's client shares a screen of her own, painted in one colour.
    static TestSupport::PrivateXServer::Options carolsScreenOptions() {
        TestSupport::PrivateXServer::Options screen;
        screen.noReset = true;
        screen.blackRoot = true;
        screen.screenSize = QSize(640, 480);
        return screen;
    }
    void carolJoins(TestSupport::PrivateXServer& screen, Meshtide::Test::SecondParticipant& carol) {
        ASSERT_TRUE(screen.isRunning()) << "the private Xvfb did not start";
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", screen.display().toLocal8Bit());
        const bool joined = joinAsOtherParticipant(carol, m_Server, m_Environment.home(), "carol", password("carol"),
                                                   "Carol Example", {"sharer"});
        qputenv("DISPLAY", display);
        ASSERT_TRUE(joined);
    }
    static void carolShares(Meshtide::Test::SecondParticipant& carol) {
        const QString answer = carol.ask("share 3366CC", "", 30000);
        ASSERT_TRUE(answer.startsWith("sharing ")) << qPrintable(answer) << qPrintable(carol.process().report());
    }

    QTemporaryDir m_Folder;
    QString m_CaFile;
    PondrelTest::Prosody m_Prosody;
    Meshtide::Test::FakeConferenceServer m_Server;
    TestSupport::DocumentServer m_Documents;
};

TEST_F(MeshtideRoomProgram, AliceOpensHerRoomAndBobJoinsIt) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(clickRoomsButton());
    QPointer<QML::CommunicationsWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr && window->isExposed(); }, 20000));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, 20000))
        << qPrintable(shownNames(window).join(','));
    EXPECT_FALSE(window->title().isEmpty());

    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(joinAsOtherParticipant(bob, m_Server, m_Environment.home(), "bob", password("bob"), "Bob Example"));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 2; }, 20000))
        << qPrintable(shownNames(window).join(','));
    EXPECT_EQ(shownNames(window), (QStringList{"Alice Example", "Bob Example"}));
    EXPECT_GE(window->width(), 300);
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_room_alice_and_bob.png")));

    // Closing the window asks first, then leaves the room.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QStringLiteral("End"))});
    window->close();
    ASSERT_TRUE(spinUntil([&] { return boxes().count() == 1; }, 20000));
    EXPECT_EQ(boxes().last().title, "Ending Communication");
    ASSERT_TRUE(spinUntil([&] { return roomWindow() == nullptr; }, 20000));
    EXPECT_TRUE(m_Server.waitForEvent(
        [](const QJsonObject& e) { return e.value("event").toString() == "left"; }, nullptr, 20000));
    ASSERT_TRUE(bob.finish()) << qPrintable(bob.process().report());
}

TEST_F(MeshtideRoomProgram, BobsProgramJoinsFromAlicesInvitationAndEachListsBoth) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(clickRoomsButton());
    QPointer<QML::CommunicationsWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr && window->isExposed(); }, 20000));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, 20000));
    const QString link = copyInvitation();
    ASSERT_FALSE(link.isEmpty()) << "the invitation holds no room link";

    // Bob clicks the link of alice's invitation in his mail: the system hands
    // it to his program, which joins her room.
    PondrelTest::PeerProgram bob;
    ASSERT_TRUE(bob.start(m_Documents.url("/bob.json"), "bob", password("bob"), m_CaFile)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("link " + link)) << qPrintable(bob.transcript());
    EXPECT_TRUE(bob.run("room Alice Example,Bob Example", 60000)) << qPrintable(bob.transcript());
    // His window is titled as alice's room, hers as her own.
    EXPECT_TRUE(bob.run("titled Alice Example's Room")) << qPrintable(bob.transcript());
    EXPECT_EQ(window->title(), "My Room (Owner)");
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 2; }, 20000))
        << qPrintable(shownNames(window).join(','));
    EXPECT_EQ(shownNames(window), (QStringList{"Alice Example", "Bob Example"}));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_room_alice_with_bobs_program.png")));

    // Bob closing his room's window leaves the room at both ends: alice's
    // window lists her alone again.
    ASSERT_TRUE(bob.run("leave", 30000)) << qPrintable(bob.transcript());
    EXPECT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, 30000))
        << qPrintable(shownNames(window).join(','));
    // He joins again from the same link and signs out: that leaves it too.
    ASSERT_TRUE(bob.run("link " + link)) << qPrintable(bob.transcript());
    EXPECT_TRUE(bob.run("room Alice Example,Bob Example", 60000)) << qPrintable(bob.transcript());
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 2; }, 20000))
        << qPrintable(shownNames(window).join(','));
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
    EXPECT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, 30000))
        << qPrintable(shownNames(window).join(','));
}

// The window's share view, when one is shown.
QQuickItem* shownShareView(QML::CommunicationsWindow* window) {
    for (QQuickItem* view : itemsNamed(window->contentItem(), "shareView"))
        if (view->isVisible() && view->width() > 0 && view->height() > 0) return view;
    return nullptr;
}

bool near(QRgb pixel, QRgb wanted) {
    return std::abs(qRed(pixel) - qRed(wanted)) < 12 && std::abs(qGreen(pixel) - qGreen(wanted)) < 12 &&
           std::abs(qBlue(pixel) - qBlue(wanted)) < 12;
}

TEST_F(MeshtideRoomProgram, CarolsDesktopShareShowsInAlicesShareAreaUntilItEnds) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(clickRoomsButton());
    QPointer<QML::CommunicationsWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr && window->isExposed(); }, 20000));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, 20000));

    TestSupport::PrivateXServer carolsScreen(carolsScreenOptions());
    Meshtide::Test::SecondParticipant carol(QStringLiteral("carol"));
    ASSERT_NO_FATAL_FAILURE(carolJoins(carolsScreen, carol));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 2; }, 20000))
        << qPrintable(shownNames(window).join(','));
    EXPECT_EQ(shownNames(window), (QStringList{"Alice Example", "Carol Example"}));
    EXPECT_EQ(shownShareView(window), nullptr) << "a share view before anyone shares";

    ASSERT_NO_FATAL_FAILURE(carolShares(carol));
    // Her screen fills the view, in her screen's shape.
    const QRgb blue = qRgb(0x33, 0x66, 0xCC);
    QQuickItem* view = nullptr;
    QImage shown;
    QPointF centre;
    ASSERT_TRUE(spinUntil([&] {
        view = shownShareView(window);
        if (!view) return false;
        shown = window->grabWindow();
        centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)) * window->devicePixelRatio();
        return near(shown.pixel(centre.toPoint()), blue);
    }, 30000)) << "no share view showing carol's screen"
               << (view ? QStringLiteral(" (centre shows %1)").arg(shown.pixel(centre.toPoint()), 0, 16).toStdString()
                        : std::string());
    EXPECT_TRUE(view->inherits("QML::ViewShare")) << view->metaObject()->className();
    EXPECT_TRUE(shown.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_room_carols_share.png")));
    EXPECT_NEAR(view->width() / view->height(), 640.0 / 480.0, 0.05) << view->width() << "x" << view->height();
    EXPECT_NEAR(view->property("aspectRatio").toDouble(), 640.0 / 480.0, 0.05);

    // Her share's end clears the area.
    ASSERT_EQ(carol.ask("unshare", "", 20000), QStringLiteral("unshared"));
    EXPECT_TRUE(spinUntil([&] { return shownShareView(window) == nullptr; }, 20000));
    ASSERT_TRUE(carol.finish()) << qPrintable(carol.process().report());
}

TEST_F(MeshtideRoomProgram, TheServerStoppedUnderTheRoomClosesItsWindowAndShowsTheBanner) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(clickRoomsButton());
    QPointer<QML::CommunicationsWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 1; }, 20000));
    m_Server.stop();
    EXPECT_TRUE(spinUntil([&] { return roomWindow() == nullptr; }, 60000));
    // The main window's banner says the service is gone.
    QML::MainWindow* main = app().getMainWindow();
    EXPECT_TRUE(spinUntil([&] {
        return PondrelTest::visibleTexts(main->contentItem(), "errorText").contains("Desktop share unavailable");
    }, 20000)) << qPrintable(PondrelTest::visibleTexts(main->contentItem(), "errorText").join(','));
    QQuickItem* banner = PondrelTest::findItem(main->contentItem(), "errorBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(spinUntil([&] { return banner->height() >= 20; }, 5000)) << banner->height();
    EXPECT_TRUE(main->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_room_lost_banner.png")));
}

// Alice's program on an X server of the case's own, beside another
// program's window of a flat colour; Bob's program on the suite's display.
// Their accounts name a SIP service too, as the local service's do: its
// file transfer joins the room's actions after the window opened.
class MeshtideRoomSharing : public MeshtideRoomProgram {
protected:
    static constexpr int kWaitMs = 30000;
    QJsonObject sipService() override {
        if (!m_Kamailio.state.loaded) ADD_FAILURE() << "kamailio did not start";
        return QJsonObject{{"registrar", QStringLiteral("127.0.0.1:%1").arg(m_Kamailio.state.sipPort)},
                           {"domain", QString::fromStdString(m_Kamailio.state.domain)}};
    }
    QString password(const QString& user) override {
        return QString::fromStdString(m_Kamailio.state.passwordOf(user.toStdString()));
    }
    static TestSupport::PrivateXServer::Options aliceDesktop() {
        TestSupport::PrivateXServer::Options options = TestSupport::PrivateXServer::FlatDesktop();
        options.screenSize = QSize(1920, 1080);
        return options;
    }
    bool useDisplay() override {
        if (!m_Desktop.isRunning()) {
            ADD_FAILURE() << "the private Xvfb did not start (Debian package xvfb)";
            return false;
        }
        m_Desktop.useForQt();
        qputenv("QT_QUICK_BACKEND", "software");
        return true;
    }
    // Alice opens her room from the rooms button; Bob's program joins it;
    // her window lists both.
    void meetInAlicesRoom(QPointer<QML::CommunicationsWindow>& window, PondrelTest::PeerProgram& bob) {
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(clickRoomsButton());
        ASSERT_TRUE(spinUntil([&] { return (window = roomWindow()) != nullptr && window->isExposed(); }, kWaitMs));
        ASSERT_TRUE(spinUntil([&] { return shownNames(window) == QStringList{"Alice Example"}; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(bobJoins(bob));
        ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 2; }, kWaitMs));
    }
    // Bob's program, signed in, joins alice's room from her invitation.
    void bobJoins(PondrelTest::PeerProgram& bob) {
        ASSERT_NO_FATAL_FAILURE(joinFromInvitation(bob, "bob", m_BobsDesktop, "Alice Example,Bob Example"));
    }
    // That user's program on that desktop of its own (the clipboard belongs
    // to the server) joins alice's room from her invitation and lists
    // the names given.
    void joinFromInvitation(PondrelTest::PeerProgram& program, const QString& user,
                            const TestSupport::PrivateXServer& desktop, const QString& listed) {
        const QString link = copyInvitation();
        ASSERT_FALSE(link.isEmpty());
        ASSERT_TRUE(desktop.isRunning()) << "the private Xvfb did not start";
        const QByteArray aliceDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", desktop.display().toLocal8Bit());
        const bool started =
            program.start(m_Documents.url("/" + user + ".json"), user, password(user), m_CaFile);
        qputenv("DISPLAY", aliceDisplay);
        ASSERT_TRUE(started) << qPrintable(program.transcript());
        ASSERT_TRUE(program.run("link " + link)) << qPrintable(program.transcript());
        ASSERT_TRUE(program.run("room " + listed, 60000)) << qPrintable(program.transcript());
    }
    // As the user clicks it: once it shows inside its window (a window
    // resizes for a new row on its next turn).
    static void click(QQuickWindow* window, QQuickItem* item) {
        ASSERT_TRUE(item);
        const auto inside = [&] {
            const QRectF place(item->mapToScene(QPointF(0, 0)), item->size());
            return item->isVisible() && QRectF(0, 0, window->width(), window->height()).contains(place);
        };
        ASSERT_TRUE(spinUntil(inside, kWaitMs))
            << qPrintable(item->objectName()) << " lies outside its window: "
            << item->mapToScene(QPointF(0, 0)).y() + item->height() << " below the top of a window "
            << window->height() << " high";
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static QQuickItem* visibleItem(QQuickWindow* window, const char* name) {
        for (QQuickItem* item : itemsNamed(window->contentItem(), name))
            if (item->isVisible()) return item;
        return nullptr;
    }
    // The selector's application cell of that title.
    static QQuickItem* applicationCell(QQuickWindow* selector, const QString& title) {
        for (QQuickItem* cell : itemsNamed(selector->contentItem(), "applicationCell")) {
            QQuickItem* label = PondrelTest::findItem(cell, "applicationLabel");
            if (cell->isVisible() && label && label->property("text").toString() == title) return cell;
        }
        return nullptr;
    }
    // Clicks the footer's share button; the selector it opens.
    void openSelector(QML::CommunicationsWindow* window, QPointer<QQuickWindow>& selector) {
        QQuickItem* shareButton = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            shareButton = visibleItem(window, "shareButton");
            return shareButton && shareButton->isEnabled();
        }, kWaitMs)) << "no enabled share button";
        click(window, shareButton);
        ASSERT_TRUE(spinUntil([&] {
            selector = qobject_cast<QQuickWindow*>(window->getShareTargetSelector());
            return selector && selector->isExposed();
        }, kWaitMs)) << "no share selector";
    }
    // Start Sharing in the selector: it closes, the panel says the share runs.
    void startSharing(QML::CommunicationsWindow* window, QPointer<QQuickWindow>& selector) {
        QQuickItem* start = PondrelTest::findItem(selector->contentItem(), "startButton");
        ASSERT_TRUE(start);
        ASSERT_TRUE(spinUntil([&] { return start->isEnabled(); }, kWaitMs)) << "Start Sharing stays disabled";
        click(selector, start);
        ASSERT_TRUE(spinUntil([&] { return panelStatus(window) == QStringLiteral("Now Sharing"); }, kWaitMs))
            << qPrintable(panelStatus(window));
        EXPECT_TRUE(spinUntil([&] { return selector.isNull(); }, kWaitMs)) << "the selector stays";
    }
    // Her room with Bob in it, her screen shared (the selector's first
    // choice).
    void shareInAlicesRoom(QPointer<QML::CommunicationsWindow>& window, PondrelTest::PeerProgram& bob) {
        ASSERT_NO_FATAL_FAILURE(meetInAlicesRoom(window, bob));
        QPointer<QQuickWindow> selector;
        ASSERT_NO_FATAL_FAILURE(openSelector(window, selector));
        ASSERT_NO_FATAL_FAILURE(startSharing(window, selector));
    }
    // Her room with Bob in it, another program's flat teal window on her
    // desktop and her selector open, listing that window.
    struct TEditorMeeting {
        TestSupport::PeerProcess editor{QStringLiteral("editor")};
        QPointer<QML::CommunicationsWindow> window;
        PondrelTest::PeerProgram bob;
        QPointer<QQuickWindow> selector;
        QQuickItem* editorCell = nullptr;
    };
    void meetBesideTheEditor(TEditorMeeting& meeting) {
        ASSERT_TRUE(TestSupport::ShowFlatWindow(meeting.editor, QStringLiteral("Flat teal"), QColor(0x2A, 0x9D, 0x8F),
                                                kEditorPlace))
            << meeting.editor.report().toStdString();
        ASSERT_NO_FATAL_FAILURE(meetInAlicesRoom(meeting.window, meeting.bob));
        ASSERT_NO_FATAL_FAILURE(openSelector(meeting.window, meeting.selector));
        ASSERT_TRUE(spinUntil([&] {
            meeting.editorCell = applicationCell(meeting.selector, "Flat teal");
            return meeting.editorCell && meeting.editorCell->property("selectable").toBool();
        }, kWaitMs)) << "the selector lists no selectable Flat teal";
    }
    // She picks the editor in her selector and starts sharing it.
    void shareTheEditor(TEditorMeeting& meeting) {
        ASSERT_NO_FATAL_FAILURE(meetBesideTheEditor(meeting));
        click(meeting.selector, meeting.editorCell);
        ASSERT_NO_FATAL_FAILURE(startSharing(meeting.window, meeting.selector));
    }
    static QQuickWindow* panelOf(QML::CommunicationsWindow* window) {
        return qobject_cast<QQuickWindow*>(window->getShareControlPanel());
    }
    static QString panelText(QML::CommunicationsWindow* window, const char* name) {
        QQuickWindow* panel = panelOf(window);
        QQuickItem* item = panel ? PondrelTest::findItem(panel->contentItem(), name) : nullptr;
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    // How many pixels of the item, as its window shows it, are nearly white.
    static int lightPixels(QQuickWindow* window, QQuickItem* item) {
        const QImage shown = window->grabWindow();
        const QRectF place = QRectF(item->mapToScene(QPointF(0, 0)), item->size());
        const QRect pixels = QRectF(place.topLeft() * window->devicePixelRatio(), place.size() * window->devicePixelRatio())
                                 .toRect()
                                 .intersected(shown.rect());
        int light = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (qGray(shown.pixel(x, y)) > 235) ++light;
        return light;
    }
    static QString panelStatus(QML::CommunicationsWindow* window) {
        auto* panel = qobject_cast<QQuickWindow*>(window->getShareControlPanel());
        QQuickItem* status = panel ? PondrelTest::findItem(panel->contentItem(), "statusText") : nullptr;
        return status ? status->property("text").toString() : QString();
    }

    // Bob asks for control; her panel asks her, and she allows it.
    void bobGetsControl(QML::CommunicationsWindow* window, PondrelTest::PeerProgram& bob) {
        ASSERT_TRUE(bob.run("requestcontrol", 60000)) << qPrintable(bob.transcript());
        ASSERT_TRUE(spinUntil(
            [&] { return panelText(window, "controlText") == "Bob Example asks to control your share."; }, kWaitMs))
            << qPrintable(panelText(window, "controlText"));
        QQuickWindow* panel = panelOf(window);
        EXPECT_TRUE(panel->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_control_asked.png")));
        click(panel, PondrelTest::findItem(panel->contentItem(), "allowControlButton"));
        ASSERT_TRUE(bob.run("incontrol")) << qPrintable(bob.transcript());
        EXPECT_TRUE(spinUntil([&] { return panelText(window, "controlText") == "Bob Example controls your share."; },
                              kWaitMs))
            << qPrintable(panelText(window, "controlText"));
    }
    // She shares her screen (the selector's first choice), with the
    // input-recording window on it, and Bob controls it; his command that
    // clicks the middle of that window.
    struct TScreenControl {
        QPointer<QML::CommunicationsWindow> window;
        PondrelTest::PeerProgram bob;
        TestSupport::InputRecordingWindow target;
        QString clickTarget;
    };
    void bobControlsHerScreen(TScreenControl& control) {
        ASSERT_NO_FATAL_FAILURE(shareInAlicesRoom(control.window, control.bob));
        TestSupport::InputRecordingWindow& target = control.target;
        ASSERT_TRUE(target.showFocused());
        const QPoint place = target.mapToGlobal(QPoint(target.width() / 2, target.height() / 2));
        const QSize desktop = target.screen()->geometry().size();
        control.clickTarget = QStringLiteral("clickshare %1 %2 %3 %4")
                                  .arg(place.x())
                                  .arg(place.y())
                                  .arg(desktop.width())
                                  .arg(desktop.height());
        ASSERT_NO_FATAL_FAILURE(bobGetsControl(control.window, control.bob));
    }
    // Where the editor's log says its window was pressed ("press left X,Y").
    static QList<QPoint> pressesIn(const QString& log) {
        static const QRegularExpression kPress(QStringLiteral("^press left (\\d+),(\\d+)$"),
                                               QRegularExpression::MultilineOption);
        QList<QPoint> presses;
        for (auto match = kPress.globalMatch(log); match.hasNext();) {
            const QRegularExpressionMatch press = match.next();
            presses << QPoint(press.captured(1).toInt(), press.captured(2).toInt());
        }
        return presses;
    }

    Interop::OwnKamailio m_Kamailio{"sip_service.cfg", "0", {}, {"alice", "bob", "carol"}};
    TestSupport::PrivateXServer m_Desktop{aliceDesktop()};
    TestSupport::PrivateXServer m_BobsDesktop;
    // Another program's window on her desktop, clear of her own windows,
    // a place it may move to, and a point of it.
    static constexpr QRect kEditorPlace{1560, 820, 300, 200};
    static constexpr QPoint kMovedEditor{100, 700};
    static constexpr QPoint kEditorPoint{75, 50};
};

TEST_F(MeshtideRoomSharing, AlicesSelectorListsHerScreenAndAnotherProgramAndBobsProgramShowsHerScreen) {
    // The footer's share button opens the selector: the screen and the
    // editor, each with a preview.
    TEditorMeeting meeting;
    ASSERT_NO_FATAL_FAILURE(meetBesideTheEditor(meeting));
    QPointer<QML::CommunicationsWindow>& window = meeting.window;
    PondrelTest::PeerProgram& bob = meeting.bob;
    QPointer<QQuickWindow>& selector = meeting.selector;
    EXPECT_EQ(PondrelTest::visibleTexts(selector->contentItem(), "displayLabel"), QStringList{"Display 1"});
    QQuickItem* loading = PondrelTest::findItem(selector->contentItem(), "previewLoading");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(spinUntil([&] { return !loading->isVisible(); }, kWaitMs)) << "the screen's preview never came";
    EXPECT_TRUE(spinUntil([&] { return selector->width() >= 600 && selector->height() >= 400; }, kWaitMs))
        << selector->width() << "x" << selector->height();
    EXPECT_TRUE(selector->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_selector.png")));

    // She picks her screen; her panel says it runs, and Bob's program shows
    // her screen in its shape.
    click(selector, itemsNamed(selector->contentItem(), "displayCell").value(0));
    ASSERT_NO_FATAL_FAILURE(startSharing(window, selector));
    const QSize desktop = window->screen()->geometry().size();
    const bool shown =
        bob.run(QStringLiteral("shareshape %1 %2").arg(desktop.width()).arg(desktop.height()), 60000);
    // What her desktop shows meanwhile.
    EXPECT_TRUE(window->screen()->grabWindow(0).save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_alices_desktop.png")));
    ASSERT_TRUE(shown) << qPrintable(bob.transcript()) << " her window at " << window->x() << "," << window->y() << " "
                       << window->width() << "x" << window->height();
    // Where her screen shows the editor, his view shows its colour.
    const QPoint editorCentre = kEditorPlace.center();
    EXPECT_TRUE(bob.run(QStringLiteral("sharecolour 2A9D8F %1 %2 %3 %4")
                            .arg(editorCentre.x())
                            .arg(editorCentre.y())
                            .arg(desktop.width())
                            .arg(desktop.height()),
                        60000))
        << qPrintable(bob.transcript());

    // The panel pauses, resumes and stops it; the stop clears Bob's area.
    auto* panel = qobject_cast<QQuickWindow*>(window->getShareControlPanel());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_panel.png")));
    click(panel, PondrelTest::findItem(panel->contentItem(), "pauseButton"));
    EXPECT_TRUE(spinUntil([&] { return panelStatus(window) == QStringLiteral("Sharing Paused"); }, kWaitMs))
        << qPrintable(panelStatus(window));
    click(panel, PondrelTest::findItem(panel->contentItem(), "pauseButton"));
    EXPECT_TRUE(spinUntil([&] { return panelStatus(window) == QStringLiteral("Now Sharing"); }, kWaitMs))
        << qPrintable(panelStatus(window));
    click(panel, PondrelTest::findItem(panel->contentItem(), "stopButton"));
    EXPECT_TRUE(spinUntil([&] { return window->getShareControlPanel() == nullptr; }, kWaitMs)) << "the panel stays";
    EXPECT_TRUE(bob.run("noshare", kWaitMs)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

TEST_F(MeshtideRoomSharing, AliceSharesTheEditorsWindowAndBobsProgramShowsItsColour) {
    // She shares the editor's window; his view shows its colour.
    TEditorMeeting meeting;
    ASSERT_NO_FATAL_FAILURE(shareTheEditor(meeting));
    PondrelTest::PeerProgram& bob = meeting.bob;
    EXPECT_TRUE(bob.run("sharecolour 2A9D8F", 60000)) << qPrintable(bob.transcript());
    QQuickWindow* panel = panelOf(meeting.window);
    ASSERT_TRUE(panel);
    click(panel, PondrelTest::findItem(panel->contentItem(), "stopButton"));
    EXPECT_TRUE(bob.run("noshare", kWaitMs)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

TEST_F(MeshtideRoomSharing, AliceClosingHerPanelByHandEndsHerShareForBob) {
    QPointer<QML::CommunicationsWindow> window;
    PondrelTest::PeerProgram bob;
    ASSERT_NO_FATAL_FAILURE(shareInAlicesRoom(window, bob));
    const QSize desktop = window->screen()->geometry().size();
    ASSERT_TRUE(bob.run(QStringLiteral("shareshape %1 %2").arg(desktop.width()).arg(desktop.height()), 60000))
        << qPrintable(bob.transcript());

    // Closed as the window manager closes a window, not by its stop button.
    QPointer<QQuickWindow> panel = panelOf(window);
    ASSERT_TRUE(panel);
    panel->close();
    EXPECT_TRUE(spinUntil([&] { return panel.isNull(); }, kWaitMs)) << "the panel stays";
    EXPECT_TRUE(bob.run("noshare", kWaitMs)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

TEST_F(MeshtideRoomSharing, BobControlsAlicesScreenOnceSheAllowsItUntilSheTakesItBack) {
    TScreenControl control;
    ASSERT_NO_FATAL_FAILURE(bobControlsHerScreen(control));
    QPointer<QML::CommunicationsWindow>& window = control.window;
    PondrelTest::PeerProgram& bob = control.bob;
    TestSupport::InputRecordingWindow& target = control.target;
    QQuickWindow* panel = panelOf(window);

    // His click and key reach her window.
    ASSERT_TRUE(bob.run(control.clickTarget)) << qPrintable(bob.transcript());
    ASSERT_TRUE(target.showFocused());
    ASSERT_TRUE(bob.run("typeshare a")) << qPrintable(bob.transcript());
    const auto received = [&](const QString& prefix) {
        for (const QString& line : target.lines())
            if (line.startsWith(prefix)) return true;
        return false;
    };
    EXPECT_TRUE(spinUntil([&] { return received("press left") && received("release left"); }, kWaitMs))
        << qPrintable(target.lines().join(" | "));
    EXPECT_TRUE(spinUntil([&] { return received("key a"); }, kWaitMs)) << qPrintable(target.lines().join(" | "));
    EXPECT_TRUE(panel->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_control_given.png")));

    // Her clipboard stays hers until she shares it from the panel.
    QGuiApplication::clipboard()->setText(QStringLiteral("alice's secret"));
    EXPECT_TRUE(bob.run("clipboardisnot alice's secret")) << qPrintable(bob.transcript());
    QQuickItem* clipboardButton = PondrelTest::findItem(panel->contentItem(), "clipboardButton");
    ASSERT_TRUE(clipboardButton && clipboardButton->isVisible());
    EXPECT_FALSE(clipboardButton->property("active").toBool());
    click(panel, clipboardButton);
    ASSERT_TRUE(spinUntil([&] { return clipboardButton->property("active").toBool(); }, kWaitMs));
    // Lit, its picture stands out from the lit background.
    EXPECT_TRUE(spinUntil([&] { return lightPixels(panel, clipboardButton) > 10; }, kWaitMs))
        << lightPixels(panel, clipboardButton);
    // Bob's side follows her choice a moment later: she copies until he has it.
    bool reached = false;
    for (int copy = 0; copy < 8 && !reached; ++copy) {
        const QString text = QStringLiteral("for bob %1").arg(copy);
        QGuiApplication::clipboard()->setText(text);
        reached = bob.run("clipboardis " + text, 5000);
    }
    EXPECT_TRUE(reached) << qPrintable(bob.transcript());

    // She takes it back from the panel: his keys reach nothing more.
    click(panel, PondrelTest::findItem(panel->contentItem(), "takeControlBackButton"));
    EXPECT_TRUE(spinUntil([&] { return panelText(window, "controlText").isEmpty(); }, kWaitMs))
        << qPrintable(panelText(window, "controlText"));
    const int seen = target.lines().size();
    ASSERT_TRUE(bob.run("typeshare c")) << qPrintable(bob.transcript());
    TestSupport::spinFor(1000);
    EXPECT_EQ(target.lines().size(), seen) << qPrintable(target.lines().join(" | "));
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// Carol's program ends while she shares: the server lets her go once her
// connection is gone, her share leaves both windows, and nothing of it
// stands in the way of Alice's share, which Bob's program shows.
TEST_F(MeshtideRoomSharing, AShareOfAProgramThatEndedGivesWayToAlicesShare) {
    QPointer<QML::CommunicationsWindow> window;
    PondrelTest::PeerProgram bob;
    ASSERT_NO_FATAL_FAILURE(meetInAlicesRoom(window, bob));
    TestSupport::PrivateXServer carolsScreen(carolsScreenOptions());
    Meshtide::Test::SecondParticipant carol(QStringLiteral("carol"));
    ASSERT_NO_FATAL_FAILURE(carolJoins(carolsScreen, carol));
    ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 3; }, kWaitMs))
        << qPrintable(shownNames(window).join(','));
    ASSERT_NO_FATAL_FAILURE(carolShares(carol));
    ASSERT_TRUE(bob.run("sharecolour 3366CC", 60000)) << qPrintable(bob.transcript());
    ASSERT_TRUE(spinUntil([&] { return shownShareView(window) != nullptr; }, kWaitMs)) << "carol's share is not shown";

    ASSERT_EQ(::kill(pid_t(carol.process().pid()), SIGKILL), 0);
    EXPECT_TRUE(m_Server.waitForEvent(
        [](const QJsonObject& e) { return e.value("event").toString() == "left" && e.value("reason").toString() == "gone"; },
        nullptr, 60000));
    EXPECT_TRUE(spinUntil([&] { return shownNames(window) == (QStringList{"Alice Example", "Bob Example"}); }, kWaitMs))
        << qPrintable(shownNames(window).join(','));
    EXPECT_TRUE(spinUntil([&] { return shownShareView(window) == nullptr; }, kWaitMs)) << "carol's share stays";
    EXPECT_TRUE(bob.run("noshare", kWaitMs)) << qPrintable(bob.transcript());

    QPointer<QQuickWindow> selector;
    ASSERT_NO_FATAL_FAILURE(openSelector(window, selector));
    ASSERT_NO_FATAL_FAILURE(startSharing(window, selector));
    const QSize desktop = window->screen()->geometry().size();
    EXPECT_TRUE(bob.run(QStringLiteral("shareshape %1 %2").arg(desktop.width()).arg(desktop.height()), 60000))
        << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

TEST_F(MeshtideRoomSharing, BobsClicksOnAlicesSharedWindowLandOnThatPointOfItWhereverSheMovesIt) {
    // Her editor's window lies far from her screen's corner; his share
    // shows only that window.
    TEditorMeeting meeting;
    ASSERT_NO_FATAL_FAILURE(shareTheEditor(meeting));
    PondrelTest::PeerProgram& bob = meeting.bob;
    ASSERT_NO_FATAL_FAILURE(bobGetsControl(meeting.window, bob));
    const QString clickPoint = QStringLiteral("clickshare %1 %2 %3 %4")
                                   .arg(kEditorPoint.x())
                                   .arg(kEditorPoint.y())
                                   .arg(kEditorPlace.width())
                                   .arg(kEditorPlace.height());
    // Each click he makes there presses her editor at that point of its own.
    const auto expectPressedOnce = [&](int before) {
        QList<QPoint> presses;
        EXPECT_TRUE(spinUntil([&] { return (presses = pressesIn(meeting.editor.log())).size() > before; }, kWaitMs))
            << qPrintable(meeting.editor.report())
            << qPrintable(QStringLiteral(" her pointer is at %1,%2").arg(QCursor::pos().x()).arg(QCursor::pos().y()));
        for (const QPoint& press : presses.mid(before))
            EXPECT_LE((press - kEditorPoint).manhattanLength(), 2) << "pressed at " << press.x() << "," << press.y();
    };
    ASSERT_TRUE(bob.run(clickPoint)) << qPrintable(bob.transcript());
    expectPressedOnce(0);

    // She moves the editor elsewhere, where it turns orange: his share
    // shows it there, and his click still lands on that point of it.
    ASSERT_TRUE(meeting.editor.writeInput(
        QStringLiteral("move %1 %2 #CC6633\n").arg(kMovedEditor.x()).arg(kMovedEditor.y()).toLatin1()));
    ASSERT_TRUE(meeting.editor.waitForLog(QStringLiteral("moved"), kWaitMs)) << qPrintable(meeting.editor.report());
    EXPECT_TRUE(bob.run("sharecolour CC6633", 60000)) << qPrintable(bob.transcript());
    EXPECT_TRUE(meeting.window->screen()->grabWindow(0).save(
        QStringLiteral(PONDREL_ARTIFACTS_DIR "/meshtide_share_window_moved.png")));
    const int before = pressesIn(meeting.editor.log()).size();
    ASSERT_TRUE(bob.run(clickPoint)) << qPrintable(bob.transcript());
    expectPressedOnce(before);
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

TEST_F(MeshtideRoomSharing, WhileBobControlsAlicesScreenTheKeysHeTypesIntoHisChatStayHis) {
    TScreenControl control;
    ASSERT_NO_FATAL_FAILURE(bobControlsHerScreen(control));
    PondrelTest::PeerProgram& bob = control.bob;
    TestSupport::InputRecordingWindow& target = control.target;
    const QString& clickTarget = control.clickTarget;

    // He clicks into her screen, then types into his chat with her: his
    // entry gets the text, her window none of it.
    ASSERT_TRUE(bob.run(clickTarget)) << qPrintable(bob.transcript());
    ASSERT_TRUE(target.showFocused());
    ASSERT_TRUE(bob.run("chat alice@localhost")) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("type hello")) << qPrintable(bob.transcript());
    // Keys he types into her screen afterwards come after anything sent
    // before them.
    ASSERT_TRUE(bob.run(clickTarget)) << qPrintable(bob.transcript());
    ASSERT_TRUE(target.showFocused());
    ASSERT_TRUE(bob.run("typeshare z")) << qPrintable(bob.transcript());
    const auto keys = [&] { return target.lines().filter(QRegularExpression(QStringLiteral("^key "))); };
    EXPECT_TRUE(spinUntil([&] { return keys().contains("key z"); }, kWaitMs)) << qPrintable(target.lines().join(" | "));
    EXPECT_EQ(keys(), QStringList{"key z"}) << qPrintable(target.lines().join(" | "));
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// Three users' programs in alice's room, as each meets collaboration from
// the windows: bob and carol on desktops of their own.
class CollaborationFromTheWindowsProgram : public MeshtideRoomSharing {
protected:
    QString conferenceDomain() override { return QStringLiteral("conference.localhost"); }
    // Alice's room with bob and carol in it, each window listing all three.
    void meetTheThree() {
        ASSERT_NO_FATAL_FAILURE(meetInAlicesRoom(window, bob));
        ASSERT_NO_FATAL_FAILURE(joinFromInvitation(carol, "carol", m_CarolsDesktop, kAllThree));
        ASSERT_TRUE(bob.run(QStringLiteral("room ") + kAllThree, 60000)) << qPrintable(bob.transcript());
        ASSERT_TRUE(spinUntil([&] { return shownNames(window).size() == 3; }, kWaitMs))
            << qPrintable(shownNames(window).join(','));
    }
    // Alice's window shows a share of that desktop's shape.
    static bool showsShareOfShape(QML::CommunicationsWindow* window, const QSize& desktop) {
        return spinUntil([&] {
            QQuickItem* view = shownShareView(window);
            return view && std::abs(view->property("aspectRatio").toDouble() -
                                    double(desktop.width()) / desktop.height()) < 0.01;
        }, kWaitMs);
    }
    // The room window's menu as its menu bar shows it: "|" for a line, the
    // texts of the entries, of what shows.
    static QStringList shownMenu(QML::CommunicationsWindow* window, const QString& title) {
        for (QQuickItem* entry : itemsNamed(window->contentItem(), "menuTitle")) {
            auto* item = entry->property("item").value<Utils::Menu::MenuItem*>();
            if (!item || QString(item->getText()).remove(QLatin1Char('&')) != title) continue;
            for (QObject* menu : entry->children()) {
                QQmlListReference items(menu, "items");
                if (!items.isValid()) continue;
                QStringList shown;
                for (int i = 0; i < items.count(); ++i) {
                    QObject* row = items.at(i);
                    if (!row->property("visible").toBool()) continue;
                    // Controls' separators are of type 0; a sub-menu's text is
                    // its title.
                    const int type = row->property("type").toInt();
                    shown << (type == 0   ? QStringLiteral("|")
                              : type == 2 ? row->property("title").toString()
                                          : row->property("text").toString());
                }
                return shown;
            }
        }
        return {};
    }
    // The log since it was last cleared holds no error and no failed check.
    std::string loudLines() const {
        std::string loud;
        for (const Ovra::Test::CapturedLine& line : m_Log.lines())
            if (line.level >= Ovra::Test::LogCapture::error() || line.message.find("failed assertion") != std::string::npos)
                loud += line.message + " | ";
        return loud;
    }
    bool quietLog() const { return loudLines().empty(); }
    static QString shapeCommand(const QSize& desktop) {
        return QStringLiteral("shareshape %1 %2").arg(desktop.width()).arg(desktop.height());
    }
    // The sharer shares from the room window's share button; its controls
    // say the share runs, and alice's window and the viewer's show it.
    void sharesTheScreen(PondrelTest::PeerProgram& sharer, PondrelTest::PeerProgram& viewer, const char* grab) {
        ASSERT_TRUE(sharer.run("share")) << qPrintable(sharer.transcript());
        ASSERT_TRUE(sharer.run("panel Now Sharing", 60000)) << qPrintable(sharer.transcript());
        EXPECT_TRUE(showsShareOfShape(window, kBobsDesktop)) << "alice's window shows no share of that screen";
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + grab));
        ASSERT_TRUE(viewer.run(shapeCommand(kBobsDesktop), 60000)) << qPrintable(viewer.transcript());
    }

    static constexpr const char* kAllThree = "Alice Example,Bob Example,Carol Example";
    // What a participant's menu offers about another, who is no contact.
    static constexpr const char* kCarolsEntries = "Private Chat,View Profile,Add Contact";
    // Bob's and carol's desktops: the private server's own size.
    static constexpr QSize kBobsDesktop{1024, 768};
    TestSupport::PrivateXServer m_CarolsDesktop;
    // Alice's room window, and the others' programs.
    QPointer<QML::CommunicationsWindow> window;
    PondrelTest::PeerProgram bob;
    PondrelTest::PeerProgram carol;
};

// A participant shares as the owner does: bob's screen reaches alice and
// carol; once he stops, alice's own share follows and both see hers.
TEST_F(CollaborationFromTheWindowsProgram, BobSharesHisScreenAndAliceAndCarolSeeItThenAliceSharesAfterHim) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    ASSERT_NO_FATAL_FAILURE(sharesTheScreen(bob, carol, "collaboration_bobs_share_at_alice.png"));

    ASSERT_TRUE(bob.run("unshare")) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run("noshare", kWaitMs)) << qPrintable(carol.transcript());
    EXPECT_TRUE(spinUntil([&] { return shownShareView(window) == nullptr; }, kWaitMs)) << "bob's share stays";

    QPointer<QQuickWindow> selector;
    ASSERT_NO_FATAL_FAILURE(openSelector(window, selector));
    ASSERT_NO_FATAL_FAILURE(startSharing(window, selector));
    const QSize desktop = window->screen()->geometry().size();
    EXPECT_TRUE(bob.run(shapeCommand(desktop), 60000)) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run(shapeCommand(desktop), 60000)) << qPrintable(carol.transcript());
    // The walk's requests to the conference server go without a warning each.
    EXPECT_EQ(m_Log.count("content-type missing"), 0u);
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// One share at a time: carol's start while bob shares tells her why it
// does not start, her controls close, and once bob stops hers starts.
TEST_F(CollaborationFromTheWindowsProgram, CarolsShareWhileBobSharesSaysWhyThenStartsAfterHis) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    ASSERT_NO_FATAL_FAILURE(sharesTheScreen(bob, carol, "collaboration_bobs_share_at_alice.png"));

    ASSERT_TRUE(carol.run("share")) << qPrintable(carol.transcript());
    EXPECT_TRUE(carol.run("panel Not Sharing")) << qPrintable(carol.transcript());
    EXPECT_TRUE(carol.run("paneltext startFailureText Bob Example is sharing. Your share can start once theirs ends."))
        << qPrintable(carol.transcript());
    ASSERT_TRUE(carol.run("unshare")) << qPrintable(carol.transcript());
    // Bob's share goes on meanwhile.
    EXPECT_TRUE(showsShareOfShape(window, kBobsDesktop)) << "bob's share is gone";

    ASSERT_TRUE(bob.run("unshare")) << qPrintable(bob.transcript());
    ASSERT_TRUE(carol.run("noshare", kWaitMs)) << qPrintable(carol.transcript());
    ASSERT_NO_FATAL_FAILURE(sharesTheScreen(carol, bob, "collaboration_carols_share_at_alice.png"));
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// Control ends with the controller: bob's program ends while he controls
// alice's screen, and her controls no longer say he does once he left.
TEST_F(CollaborationFromTheWindowsProgram, ControlEndsWhenTheControllersProgramEnds) {
    TScreenControl control;
    ASSERT_NO_FATAL_FAILURE(bobControlsHerScreen(control));
    QElapsedTimer sinceTheEnd;
    ASSERT_TRUE(control.bob.kill());
    sinceTheEnd.start();
    EXPECT_TRUE(spinUntil([&] { return shownNames(control.window) == QStringList{"Alice Example"}; }, 60000))
        << qPrintable(shownNames(control.window).join(','));
    // How long he stayed in her list, for the record.
    RecordProperty("leftHerListAfterMs", int(sinceTheEnd.elapsed()));
    EXPECT_TRUE(spinUntil([&] { return panelText(control.window, "controlText").isEmpty(); }, kWaitMs))
        << qPrintable(panelText(control.window, "controlText"));
    EXPECT_EQ(panelStatus(control.window), QStringLiteral("Now Sharing"));
}

// Control ends with the share: her next share starts under her own control.
TEST_F(CollaborationFromTheWindowsProgram, ControlEndsWithTheShare) {
    TScreenControl control;
    ASSERT_NO_FATAL_FAILURE(bobControlsHerScreen(control));
    QQuickWindow* panel = panelOf(control.window);
    ASSERT_TRUE(panel);
    click(panel, PondrelTest::findItem(panel->contentItem(), "stopButton"));
    ASSERT_TRUE(spinUntil([&] { return panelOf(control.window) == nullptr; }, kWaitMs)) << "the panel stays";
    ASSERT_TRUE(control.bob.run("noshare", kWaitMs)) << qPrintable(control.bob.transcript());

    QPointer<QQuickWindow> selector;
    ASSERT_NO_FATAL_FAILURE(openSelector(control.window, selector));
    ASSERT_NO_FATAL_FAILURE(startSharing(control.window, selector));
    const QSize desktop = control.window->screen()->geometry().size();
    ASSERT_TRUE(control.bob.run(shapeCommand(desktop), 60000)) << qPrintable(control.bob.transcript());
    TestSupport::spinFor(1000);
    EXPECT_TRUE(panelText(control.window, "controlText").isEmpty()) << qPrintable(panelText(control.window, "controlText"));
    // His click reaches her screen no more.
    const int seen = control.target.lines().size();
    ASSERT_TRUE(control.bob.run(control.clickTarget)) << qPrintable(control.bob.transcript());
    TestSupport::spinFor(1000);
    EXPECT_EQ(control.target.lines().size(), seen) << qPrintable(control.target.lines().join(" | "));
    ASSERT_TRUE(control.bob.quit()) << qPrintable(control.bob.transcript());
}

// What the room's windows say around a share: the idle area's hint, whose
// share is viewed, where the share goes, the entries only the owner has;
// and the viewer's window comes back from the share as it was.
TEST_F(CollaborationFromTheWindowsProgram, TheWindowsNameTheSharerAndTheRoom) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    // Her room's windows opened without a script's error.
    EXPECT_EQ(m_Log.count("TypeError"), 0u) << loudLines();
    EXPECT_EQ(m_Log.count("Unable to assign"), 0u);
    // Her window's Communication menu shows no empty row, and no line
    // where nothing follows.
    const QStringList menu = shownMenu(window, "Communication");
    EXPECT_TRUE(menu.contains("Dismiss All Participants")) << qPrintable(menu.join(", "));
    EXPECT_FALSE(menu.contains(QString()) || menu.value(0) == "|" || menu.last() == "|" || menu.join(',').contains("|,|"))
        << qPrintable(menu.join(", "));
    // The invitation's plain text holds the room's link too.
    const QString link = copyInvitation();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->text().contains(link)) << qPrintable(copied->text());
    const auto hinted = [&] {
        return PondrelTest::visibleTexts(window->contentItem(), "shareStateText")
            .value(0)
            .startsWith(QStringLiteral("Click the play button to start sharing your desktop."));
    };
    EXPECT_TRUE(spinUntil(hinted, kWaitMs))
        << qPrintable(PondrelTest::visibleTexts(window->contentItem(), "shareStateText").join('|'));
    EXPECT_TRUE(bob.run("offers Communication>Dismiss All Participants no")) << qPrintable(bob.transcript());

    ASSERT_NO_FATAL_FAILURE(sharesTheScreen(bob, carol, "collaboration_bobs_share_at_alice.png"));
    EXPECT_TRUE(bob.run("paneltext titleText to Alice Example's Room")) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run("roomtext viewingText Viewing: Bob Example")) << qPrintable(carol.transcript());
    EXPECT_TRUE(spinUntil([&] {
        return PondrelTest::visibleTexts(window->contentItem(), "viewingText") == QStringList{"Viewing: Bob Example"};
    }, kWaitMs)) << qPrintable(PondrelTest::visibleTexts(window->contentItem(), "viewingText").join('|'));
    EXPECT_TRUE(carol.run("maximised yes")) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.run("unshare")) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run("maximised no")) << qPrintable(carol.transcript());
    EXPECT_TRUE(spinUntil(hinted, kWaitMs))
        << qPrintable(PondrelTest::visibleTexts(window->contentItem(), "shareStateText").join('|'));

    // Her own share, started from the area's button, goes to her room by
    // its name.
    click(window, visibleItem(window, "startDesktopShareButton"));
    ASSERT_TRUE(spinUntil([&] { return panelStatus(window) == QStringLiteral("Now Sharing"); }, kWaitMs))
        << qPrintable(panelStatus(window));
    EXPECT_EQ(panelText(window, "titleText"), QStringLiteral("to Alice Example's Room"));
    // The controls' buttons say what they do as the pointer rests on them.
    QQuickWindow* panel = panelOf(window);
    ASSERT_TRUE(panel);
    QQuickItem* stop = PondrelTest::findItem(panel->contentItem(), "stopButton");
    ASSERT_TRUE(stop);
    QTest::mouseMove(panel, stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2)).toPoint());
    EXPECT_TRUE(spinUntil([] {
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (shown->isVisible() && shown->inherits("QML::ToolTipView") &&
                shown->property("text").toString() == QLatin1String("Stop Sharing"))
                return true;
        return false;
    }, kWaitMs)) << "no tool tip names the stop button";
    const QSize desktop = window->screen()->geometry().size();
    EXPECT_TRUE(carol.run(shapeCommand(desktop), 60000)) << qPrintable(carol.transcript());
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// A refused ask for control tells the viewer so.
TEST_F(CollaborationFromTheWindowsProgram, ARefusedAskForControlTellsTheViewer) {
    QPointer<QML::CommunicationsWindow> shared;
    PondrelTest::PeerProgram viewer;
    ASSERT_NO_FATAL_FAILURE(shareInAlicesRoom(shared, viewer));
    ASSERT_TRUE(viewer.run("requestcontrol", 60000)) << qPrintable(viewer.transcript());
    ASSERT_TRUE(spinUntil(
        [&] { return panelText(shared, "controlText") == "Bob Example asks to control your share."; }, kWaitMs))
        << qPrintable(panelText(shared, "controlText"));
    QQuickWindow* panel = panelOf(shared);
    click(panel, PondrelTest::findItem(panel->contentItem(), "refuseControlButton"));
    EXPECT_TRUE(viewer.run("roomtext controlRefusedText Alice Example did not give you control."))
        << qPrintable(viewer.transcript());
    EXPECT_TRUE(viewer.run("roomtext requestControlButton Request Control")) << qPrintable(viewer.transcript());
    ASSERT_TRUE(viewer.quit()) << qPrintable(viewer.transcript());
}

// Once she allows control, the first move of the viewer's pointer over her
// share moves her pointer to that point.
TEST_F(CollaborationFromTheWindowsProgram, TheViewersFirstMoveAfterAllowMovesTheSharersPointer) {
    TScreenControl control;
    ASSERT_NO_FATAL_FAILURE(bobControlsHerScreen(control));
    const QPoint target = control.target.mapToGlobal(QPoint(control.target.width() / 2, control.target.height() / 2));
    ASSERT_GT((QCursor::pos(control.target.screen()) - target).manhattanLength(), 20) << "her pointer is there already";
    ASSERT_TRUE(control.bob.run(QString(control.clickTarget).replace("clickshare", "pointshare")))
        << qPrintable(control.bob.transcript());
    QPoint seen;
    EXPECT_TRUE(spinUntil([&] {
        seen = QCursor::pos(control.target.screen());
        // Within what one pixel of his view stands for.
        return (seen - target).manhattanLength() <= 10;
    }, kWaitMs)) << "her pointer is at " << seen.x() << "," << seen.y() << ", not at " << target.x() << "," << target.y();
    ASSERT_TRUE(control.bob.quit()) << qPrintable(control.bob.transcript());
}

// A start the room never answers says so in bob's share controls and
// stands in the way of nothing: his next start shares.
TEST_F(CollaborationFromTheWindowsProgram, AStartTheRoomNeverAnswersSaysSoAndBlocksNoLaterShare) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    ASSERT_TRUE(m_Server.control(QJsonObject{{"cmd", "scenario"},
                                             {"set", QJsonObject{{"unanswered_variables", QJsonArray{"SharingState"}}}}}));
    ASSERT_TRUE(bob.run("share")) << qPrintable(bob.transcript());
    EXPECT_TRUE(bob.run("paneltext startFailureText The room did not let the share start. Please try again.", 60000))
        << qPrintable(bob.transcript());
    EXPECT_TRUE(bob.run("panel Not Sharing")) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("unshare")) << qPrintable(bob.transcript());

    ASSERT_TRUE(m_Server.control(
        QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"unanswered_variables", QJsonArray()}}}}));
    ASSERT_NO_FATAL_FAILURE(sharesTheScreen(bob, carol, "collaboration_bobs_share_after_a_stuck_one.png"));
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// Another program's window over part of the editor: alice's screen shows
// it there, and bob's view of her editor's share shows the editor's own
// colour at the covered centre.
TEST_F(CollaborationFromTheWindowsProgram, AnApplicationShareShowsTheWindowsContentUnderAnOverlappingWindow) {
    TEditorMeeting meeting;
    ASSERT_NO_FATAL_FAILURE(meetBesideTheEditor(meeting));
    TestSupport::PeerProcess cover{QStringLiteral("cover")};
    const QRgb coverColour = qRgb(0xCC, 0x66, 0x33);
    const QRect covering(kEditorPlace.center() - QPoint(60, 40), QSize(120, 80));
    ASSERT_TRUE(TestSupport::ShowFlatWindow(cover, QStringLiteral("Cover"), QColor(coverColour), covering))
        << cover.report().toStdString();
    const auto screenAtCentre = [&] {
        return meeting.window->screen()->grabWindow(0).toImage().pixel(kEditorPlace.center());
    };
    ASSERT_TRUE(spinUntil([&] { return near(screenAtCentre(), coverColour); }, kWaitMs))
        << QString::number(screenAtCentre(), 16).toStdString();

    click(meeting.selector, meeting.editorCell);
    ASSERT_NO_FATAL_FAILURE(startSharing(meeting.window, meeting.selector));
    EXPECT_TRUE(meeting.bob.run("sharecolour 2A9D8F", 60000)) << qPrintable(meeting.bob.transcript());
    // Her screen still shows the cover over the editor.
    EXPECT_TRUE(near(screenAtCentre(), coverColour)) << QString::number(screenAtCentre(), 16).toStdString();
    EXPECT_TRUE(meeting.window->screen()->grabWindow(0).save(
        QStringLiteral(PONDREL_ARTIFACTS_DIR "/collaboration_covered_editor_desktop.png")));
    QQuickWindow* panel = panelOf(meeting.window);
    ASSERT_TRUE(panel);
    click(panel, PondrelTest::findItem(panel->contentItem(), "stopButton"));
    EXPECT_TRUE(meeting.bob.run("noshare", kWaitMs)) << qPrintable(meeting.bob.transcript());
    ASSERT_TRUE(meeting.bob.quit()) << qPrintable(meeting.bob.transcript());
}

// A plain X program's window names no process: the selector lists it with
// its picture and icon, Display 1 stands chosen, a second opening shows
// its preview at once, and the window's share shows its colour to bob.
TEST_F(CollaborationFromTheWindowsProgram, TheSelectorListsAWindowWithoutAProcessWithItsPictureAndIcon) {
    TestSupport::PeerProcess plain{QStringLiteral("plain")};
    const QColor iconColour(0xCC, 0x22, 0x22);
    ASSERT_TRUE(TestSupport::ShowFlatWindow(plain, QStringLiteral("Plain X"), QColor(0x2A, 0x9D, 0x8F), kEditorPlace,
                                            iconColour))
        << plain.report().toStdString();
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), m_Desktop.display(), QStringLiteral("-name"),
                                          QStringLiteral("Plain X"), QStringLiteral("-remove"), QStringLiteral("_NET_WM_PID")});
    ASSERT_TRUE(xprop.waitForFinished(10000) && xprop.exitCode() == 0) << "xprop (Debian package x11-utils) failed";
    PondrelTest::PeerProgram viewer;
    ASSERT_NO_FATAL_FAILURE(meetInAlicesRoom(window, viewer));

    QPointer<QQuickWindow> selector;
    m_Log.clear();
    ASSERT_NO_FATAL_FAILURE(openSelector(window, selector));
    QQuickItem* cell = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        cell = applicationCell(selector, "Plain X");
        return cell && cell->property("selectable").toBool();
    }, kWaitMs)) << "the selector lists no selectable Plain X";
    QQuickItem* icon = PondrelTest::findItem(cell, "appIcon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(spinUntil([&] { return icon->property("status").toInt() == 1; }, kWaitMs)) << "its icon does not load";
    const QPointF iconCentre = icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2)) * selector->devicePixelRatio();
    EXPECT_TRUE(near(selector->grabWindow().pixel(iconCentre.toPoint()), iconColour.rgb()))
        << QString::number(selector->grabWindow().pixel(iconCentre.toPoint()), 16).toStdString();
    EXPECT_TRUE(selector->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/collaboration_selector_plain_x.png")));
    const auto displayMarked = [&] {
        QQuickItem* display = itemsNamed(selector->contentItem(), "displayCell").value(0);
        QQuickItem* mark = display ? PondrelTest::findItem(display, "selectedMark") : nullptr;
        return mark && mark->isVisible();
    };
    EXPECT_TRUE(spinUntil(displayMarked, kWaitMs)) << "Display 1 stands not chosen";
    EXPECT_TRUE(quietLog()) << "opening the selector logs " << loudLines();
    m_Log.clear();
    click(selector, PondrelTest::findItem(selector->contentItem(), "cancelButton"));
    ASSERT_TRUE(spinUntil([&] { return selector.isNull(); }, kWaitMs)) << "the selector stays";

    // Opened again, its preview shows at once, Display 1 still chosen.
    ASSERT_NO_FATAL_FAILURE(openSelector(window, selector));
    QQuickItem* loading = PondrelTest::findItem(selector->contentItem(), "previewLoading");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(spinUntil([&] { return !loading->isVisible(); }, 3000)) << "Loading Preview stays";
    EXPECT_TRUE(displayMarked()) << "Display 1 stands not chosen";
    EXPECT_TRUE(quietLog()) << "opening the selector again logs " << loudLines();

    ASSERT_TRUE(spinUntil([&] {
        cell = applicationCell(selector, "Plain X");
        return cell && cell->property("selectable").toBool();
    }, kWaitMs)) << "the selector lists no selectable Plain X";
    click(selector, cell);
    ASSERT_NO_FATAL_FAILURE(startSharing(window, selector));
    EXPECT_TRUE(viewer.run("sharecolour 2A9D8F", 60000)) << qPrintable(viewer.transcript());
    ASSERT_TRUE(viewer.quit()) << qPrintable(viewer.transcript());
}

// The room has a chat: bob opens it from the room window's chat button,
// alice with Ctrl+1, and a line bob writes there reaches alice and carol.
TEST_F(CollaborationFromTheWindowsProgram, TheChatButtonAndCtrl1OpenTheRoomsChatWhereALineReachesEveryone) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    ASSERT_TRUE(bob.run("roomchat", 60000)) << qPrintable(bob.transcript());
    // Alice made her window as small as it goes.
    window->resize(window->minimumSize());
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    QTest::keyClick(static_cast<QWindow*>(window.data()), Qt::Key_1, Qt::ControlModifier);
    QQuickItem* input = nullptr;
    EXPECT_TRUE(spinUntil([&] { return (input = visibleItem(window, "messageInput")) != nullptr; }, kWaitMs))
        << "Ctrl+1 opens no chat in alice's room window";
    // It opens beside the share area, under its own header, not over it,
    // and its message field shows.
    EXPECT_TRUE(visibleItem(window, "chatHeader")) << "the chat covers the share area";
    const auto inside = [&] {
        return input && QRectF(0, 0, window->width(), window->height())
                            .contains(QRectF(input->mapToScene(QPointF(0, 0)), input->size()));
    };
    EXPECT_TRUE(spinUntil(inside, kWaitMs)) << "the message field lies outside the window, "
                                            << window->height() << " high";
    ASSERT_TRUE(carol.run("roomchat", 60000)) << qPrintable(carol.transcript());

    const QString line = QStringLiteral("Shall we go through the plan?");
    ASSERT_TRUE(bob.run("type " + line)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("send")) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run("shows " + line, kWaitMs)) << qPrintable(carol.transcript());
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::windowShowing<QML::CommunicationsWindow>(line) == window; },
                          kWaitMs))
        << "alice's room window does not show bob's line";
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/collaboration_room_chat_at_alice.png")));
    // The chat takes nobody out of the room's list, and is not one of the
    // user's chat rooms.
    EXPECT_EQ(shownNames(window), QString(kAllThree).split(','));
    EXPECT_EQ(app().getClient()->getSession()->xmppChatController()->getChatRoomsFilter()->rowCount(), 0);
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}

// Right-clicking another participant opens that participant's menu; its
// Private Chat opens a chat with her, and what bob writes there reaches her.
TEST_F(CollaborationFromTheWindowsProgram, RightClickingCarolInBobsListOpensHerMenuWhosePrivateChatReachesHer) {
    ASSERT_NO_FATAL_FAILURE(meetTheThree());
    ASSERT_TRUE(bob.run("participantmenu Carol Example>" + QString(kCarolsEntries), 60000)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("menuchoose Private Chat")) << qPrintable(bob.transcript());
    const QString line = QStringLiteral("Just between us: the plan looks good.");
    ASSERT_TRUE(bob.run("type " + line)) << qPrintable(bob.transcript());
    ASSERT_TRUE(bob.run("send")) << qPrintable(bob.transcript());
    EXPECT_TRUE(carol.run("toast " + line, kWaitMs)) << qPrintable(carol.transcript());
    ASSERT_TRUE(carol.quit()) << qPrintable(carol.transcript());
    ASSERT_TRUE(bob.quit()) << qPrintable(bob.transcript());
}


}  // namespace
