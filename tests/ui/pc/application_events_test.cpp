#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/peer_process.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/link_joins.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Utils/vorq_url_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/about.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using Utils::Settings::SettingsItemTextId;
using Utils::Settings::SettingsPageType;
using Utils::Settings::SettingsSectionType;

template <typename T>
QList<T*> windowsOf() {
    QList<T*> found;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* typed = qobject_cast<T*>(window)) found << typed;
    return found;
}

// A link to the room of that chat address.
QString roomLink(const char* chat) {
    return Utils::VorqLink::write({QString(), QString::fromLatin1(chat), QString(), QString()});
}

// The texts of the lines that mention the marker, each from the marker's
// first place on.
std::vector<std::string> linesAbout(const Ovra::Test::LogCapture& log, const std::string& marker) {
    std::vector<std::string> found;
    for (const std::string& line : log.messages()) {
        const size_t at = line.find(marker);
        if (at != std::string::npos) found.push_back(line.substr(at));
    }
    return found;
}

class ApplicationEventsTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(start()); }

    QAction* action(Providers::MenuActionId id) {
        return app().getMenuActionProvider()->getAction(id);
    }

};

TEST_F(ApplicationEventsTest, AboutIsCreatedOnceAndRaisedAgain) {
    app().cbActionAbout();
    ASSERT_EQ(windowsOf<QML::About>().size(), 1);
    QML::About* about = windowsOf<QML::About>().first();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->flags().testFlag(Qt::WindowStaysOnTopHint));
    about->hide();
    app().cbActionAbout();
    ASSERT_EQ(windowsOf<QML::About>().size(), 1);
    EXPECT_EQ(windowsOf<QML::About>().first(), about);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(ApplicationEventsTest, DebugWindowsNeedASession) {
    app().showSessionDebugWindow();
    app().showXmppDebugConsole();
    EXPECT_TRUE(m_Log.contains("Session not set!"));
    EXPECT_TRUE(m_Log.contains("No XMPP available."));
    EXPECT_TRUE(windowsOf<QML::SessionDebugWindow>().isEmpty());
    EXPECT_TRUE(windowsOf<QML::XmppDebugConsole>().isEmpty());
}

TEST_F(ApplicationEventsTest, DebugWindowsShowTheSessionAndTheConsoleClosesAtSignOut) {
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    app().showSessionDebugWindow();
    app().showSessionDebugWindow();
    ASSERT_EQ(windowsOf<QML::SessionDebugWindow>().size(), 1);
    QML::SessionDebugWindow* debug = windowsOf<QML::SessionDebugWindow>().first();
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->model(), session->getSessionModel());

    session->setXmppSession(new Corlen::Sessions::Xmpp::Session(nullptr, session));
    app().showXmppDebugConsole();
    app().showXmppDebugConsole();
    ASSERT_EQ(windowsOf<QML::XmppDebugConsole>().size(), 1);
    QML::XmppDebugConsole* console = windowsOf<QML::XmppDebugConsole>().first();
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->client(), session->getXmppSession()->getClient());
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);
    emit app().getClient()->startingLogout();
    EXPECT_FALSE(console->isVisible());
}

// Sends the engine to another file in place of one page.
class PageSwap : public QQmlAbstractUrlInterceptor {
public:
    PageSwap(const QString& page, const QUrl& instead) : m_Page(page), m_Instead(instead) {}
    QUrl intercept(const QUrl& url, DataType) override {
        return url.toString().endsWith(m_Page) ? m_Instead : url;
    }

private:
    QString m_Page;
    QUrl m_Instead;
};

TEST_F(ApplicationEventsTest, ASessionDebugPageThatFailsIsNotKeptForLater) {
    ASSERT_NE(signInAndWait(), nullptr);
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    ASSERT_NE(engine, nullptr);
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("Broken.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("import QtQuick 2.3\nItem { this is no QML }\n");
    broken.close();
    PageSwap swap(QStringLiteral("SessionDebugWindow.qml"), QUrl::fromLocalFile(broken.fileName()));
    engine->setUrlInterceptor(&swap);
    app().showSessionDebugWindow();
    engine->setUrlInterceptor(nullptr);
    EXPECT_TRUE(windowsOf<QML::SessionDebugWindow>().isEmpty());
    EXPECT_TRUE(m_Log.contains("The session debug window's page did not load"));

    // The next request loads the page afresh.
    engine->clearComponentCache();
    app().showSessionDebugWindow();
    ASSERT_EQ(windowsOf<QML::SessionDebugWindow>().size(), 1);
    QML::SessionDebugWindow* debug = windowsOf<QML::SessionDebugWindow>().first();
    EXPECT_TRUE(debug->isVisible());
    EXPECT_NE(debug->rootObject(), nullptr);
}

TEST_F(ApplicationEventsTest, ProductUrlsReplaceTheirHandler) {
    PondrelTest::LinkJoins links(app().getClient(), m_Log);
    QFileOpenEvent empty{QUrl()};
    QCoreApplication::sendEvent(&app(), &empty);
    EXPECT_EQ(links.handlerStarts(), 0);

    QFileOpenEvent first{QUrl(roomLink("first@conf.example.com"))};
    QCoreApplication::sendEvent(&app(), &first);
    // Signed out, the handler was started once and waits for a session.
    EXPECT_EQ(linesAbout(m_Log, "The link waits for a session").size(), 1u);
    EXPECT_EQ(links.handlerStarts(), 1);
    EXPECT_EQ(linesAbout(m_Log, "vorq:"), std::vector<std::string>{R"(vorq:chat="***")"});

    app().handleVorqUrl(roomLink("second@conf.example.com"));
    EXPECT_EQ(links.handlerStarts(), 2);
    // Signed in, only the second link's room is joined.
    ASSERT_NE(signInAndWait(), nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !links.joins().isEmpty(); }));
    TestSupport::spinFor(200);
    ASSERT_EQ(links.joins().size(), 1);
    EXPECT_EQ(links.joins().first().chat, QStringLiteral("second@conf.example.com"));
}

// A join that waits when the session closes is not dropped: it tells the
// user it failed once its time is up.
TEST_F(ApplicationEventsTest, AJoinWaitingAtSignOutStillTellsTheUserItFailed) {
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    // The chat service, still connecting: the room's join waits for it.
    auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("XMPP"), session, Corlen::Sessions::SubSession::XMPP);
    xmpp->setEnabled(true);
    xmpp->setState(Corlen::Sessions::SubSession::Connecting);
    session->setSubSession(xmpp);
    QElapsedTimer sinceTheLink;
    sinceTheLink.start();
    app().handleVorqUrl(roomLink("room1@conf.example.com"));
    EXPECT_TRUE(m_Log.contains("Awaiting sub-session XMPP in state Connecting"));
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    app().getClient()->signout();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return app().getSessionManager() == nullptr; }, 20000));
    // The user is told once the join's time is up, not at the sign-out
    // (a coarse timer may fire up to 5 % early).
    const qint64 timeUp = Utils::VorqUrlHandler::kJoinTimeoutMs * 19 / 20;
    if (sinceTheLink.elapsed() < timeUp) {
        EXPECT_EQ(boxes().count(), 0);
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes().count() == 1; },
                                       Utils::VorqUrlHandler::kJoinTimeoutMs + 40000));
    EXPECT_GE(sinceTheLink.elapsed(), timeUp);
    EXPECT_EQ(boxes().last().title, QStringLiteral("Failed to Join Room"));
}

// The event's line shows the address without its user information; the
// handler still gets the whole address.
TEST_F(ApplicationEventsTest, ProductUrlEventsLogNoUserInformation) {
    PondrelTest::LinkJoins links(app().getClient(), m_Log);
    QFileOpenEvent withUser{QUrl(QStringLiteral("vorq://alice:s3cr3t@example.com/call?number=1"))};
    QCoreApplication::sendEvent(&app(), &withUser);
    EXPECT_EQ(links.handlerStarts(), 1);
    EXPECT_EQ(linesAbout(m_Log, "vorq:"), std::vector<std::string>{"vorq:"});
    EXPECT_FALSE(m_Log.contains("s3cr3t"));
    EXPECT_FALSE(m_Log.contains("alice"));
}

// A link's line names its tags and hides their values; the handler still
// gets the whole link.
TEST_F(ApplicationEventsTest, ProductLinkEventsLogOnlyWhichTagsTheyCarry) {
    const QString payload = QStringLiteral(
        "Y2FsbD0ic2lwOisxNTU1MTIzNEBicmlkZ2UuZXhhbXBsZS5jb207MTIzNCM1Njc4IyI7Y2hhdD0icm9vbTFA"
        "Y29uZi5leGFtcGxlLmNvbSI=");
    const struct {
        QString url;
        std::string line;
        std::string marker;
    } cases[] = {
        {"vorq:" + payload, R"(vorq:call="***";chat="***")", "vorq:"},
        {Utils::VorqLink::write({"sip:1@b.example", "c@conf.example", "https://m.example/r",
                                 "o@example"}),
         R"(vorq:call="***";chat="***";meshtide="***";jid="***")", "vorq:"},
        {"vorq:!!not-base64!!", "vorq:", "vorq:"},
        {"https://example.test/x", "https://example.test/x", "https://"},
        // Last: its room is joined at the sign-in below.
        {"VORQ:" + payload, R"(vorq:call="***";chat="***")", "vorq:"},
    };
    PondrelTest::LinkJoins links(app().getClient(), m_Log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        m_Log.clear();
        QFileOpenEvent event{QUrl(c.url)};
        QCoreApplication::sendEvent(&app(), &event);
        EXPECT_EQ(linesAbout(m_Log, c.marker), std::vector<std::string>{c.line});
        EXPECT_EQ(links.handlerStarts(), 1);
        for (const std::string& line : m_Log.messages()) {
            EXPECT_EQ(line.find(payload.left(20).toStdString()), std::string::npos) << line;
            EXPECT_EQ(line.find("1234#5678"), std::string::npos) << line;
            EXPECT_EQ(line.find("room1@conf.example.com"), std::string::npos) << line;
        }
    }
    // The handler got the whole link, whatever the case of its scheme.
    ASSERT_NE(signInAndWait(), nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !links.joins().isEmpty(); }));
    ASSERT_EQ(links.joins().size(), 1);
    EXPECT_EQ(links.joins().first().call, QStringLiteral("sip:+15551234@bridge.example.com;1234#5678#"));
    EXPECT_EQ(links.joins().first().chat, QStringLiteral("room1@conf.example.com"));
}

// The program's pages made by scripted handlers, which fill every section.
class ApplicationPreferencesTest : public ApplicationEventsTest {
protected:
    ApplicationPreferencesTest() {
        m_Pages.setup = [](PondrelTest::ScriptedPageContentProvider& provider) {
            provider.content = [](PondrelTest::ScriptedPageContentProvider& handler,
                                  SettingsSectionType::Value section, QObject* parent) {
                using Item = Utils::Settings::SettingsItem;
                const SettingsItemTextId::Value id =
                    section == SettingsSectionType::Proxy             ? SettingsItemTextId::DMUrl
                    : section == SettingsSectionType::IncomingCalls ? SettingsItemTextId::CallForwardingWhenBusy
                                                                    : SettingsItemTextId::None;
                return QList<Item*>{
                    new Item(Utils::Settings::SettingsItemType::InputField, &handler, id, parent)};
            };
        };
    }
    Utils::Settings::SettingsPage* page(SettingsPageType::Value type) {
        return app().getSettingsModel()->getPage(type);
    }
    // Counts the activations of a page's section and of its one item.
    struct Activations {
        explicit Activations(Utils::Settings::SettingsPage* page) {
            Utils::Settings::SettingsSection* section = page->sections().value(0);
            if (!section) return;
            QObject::connect(section, &Utils::Settings::SettingsSection::activated,
                             [this] { ++sections; });
            QObject::connect(section->items().value(0), &Utils::Settings::SettingsItem::activated,
                             [this] { ++items; });
        }
        int sections = 0;
        int items = 0;
    };
    void triggerWith(const QVariant& page, const QVariant& section, const QVariant& item) {
        QAction* preferences = action(Providers::MenuPreferences);
        preferences->setProperty("SettingsPageTypeProperty", page);
        preferences->setProperty("SettingsSectionTypeProperty", section);
        preferences->setProperty("SettingsItemTextIdProperty", item);
        preferences->trigger();
    }

    PondrelTest::ScriptedPages m_Pages;
};

TEST_F(ApplicationPreferencesTest, PreferencesOpenAtTheAskedPlaceOnce) {
    Utils::Settings::SettingsModel* model = app().getSettingsModel();
    ASSERT_NE(model, nullptr);
    Utils::Settings::SettingsPage* advanced = page(SettingsPageType::Advanced);
    ASSERT_NE(advanced, nullptr);
    ASSERT_EQ(advanced->sections().value(1)->getType(), SettingsSectionType::Proxy);
    QSignalSpy shown(app().getLoginWindow(), &QML::LoginWindow::settingsVisibleChanged);
    int proxySections = 0;
    int proxyItems = 0;
    QObject::connect(advanced->sections().value(1), &Utils::Settings::SettingsSection::activated,
                     [&proxySections] { ++proxySections; });
    QObject::connect(advanced->sections().value(1)->items().value(0),
                     &Utils::Settings::SettingsItem::activated, [&proxyItems] { ++proxyItems; });

    app().openPreferences(SettingsPageType::Advanced, SettingsSectionType::Proxy,
                          SettingsItemTextId::DMUrl);
    EXPECT_EQ(model->getActivePage(), advanced);
    ASSERT_TRUE(TestSupport::spinUntil([&proxyItems] { return proxyItems == 1; }));
    EXPECT_EQ(proxySections, 1);

    // The place was used up: a plain click opens the active page.
    action(Providers::MenuPreferences)->trigger();
    EXPECT_EQ(model->getActivePage(), advanced);

    // A value that is no key of its enumeration falls back.
    triggerWith(12345, QStringLiteral("x"), static_cast<int>(SettingsItemTextId::DMUrl));
    EXPECT_EQ(model->getActivePage(), advanced);
    TestSupport::spinFor(40);
    EXPECT_EQ(proxySections, 1);
    EXPECT_EQ(proxyItems, 1);
    // Signed out, the login window shows the settings.
    EXPECT_EQ(shown.count(), 3);
    EXPECT_TRUE(app().getLoginWindow()->getSettingsVisible());
}

TEST_F(ApplicationPreferencesTest, ThePlacePropertiesReachThePageItsSectionAndItsItem) {
    Utils::Settings::SettingsModel* model = app().getSettingsModel();
    // Nothing shown yet: a page that is no key opens General.
    triggerWith(-7, QVariant(), QVariant());
    EXPECT_EQ(model->getActivePage(), page(SettingsPageType::General));

    Corlen::Configuration::Config config;
    config.setValue(Corlen::Configuration::Config::CallSettingsEnabled, true);
    SessionManagerBase manager(QStringLiteral("user"), &config);
    model->configure(&manager);
    Utils::Settings::SettingsPage* incoming = page(SettingsPageType::IncomingCalls);
    ASSERT_NE(incoming, nullptr);
    Activations seen(incoming);

    triggerWith(2, 7, 30);
    EXPECT_EQ(model->getActivePage(), incoming);
    ASSERT_TRUE(TestSupport::spinUntil([&seen] { return seen.items == 1; }));
    EXPECT_EQ(seen.sections, 1);

    triggerWith(12345, 7, static_cast<int>(SettingsItemTextId::None));
    EXPECT_EQ(model->getActivePage(), incoming);
    ASSERT_TRUE(TestSupport::spinUntil([&seen] { return seen.sections == 2; }));
    EXPECT_EQ(seen.items, 1);
    model->configure(nullptr);
}

TEST_F(ApplicationEventsTest, TheFirstLanguageChangeInitialisesFuriganaTheNextUpdate) {
    // Installing the translators at start-up was the first change.
    TestSupport::spinFor(20);
    EXPECT_EQ(Corlen::Contacts::IContact::furiganaSelection(), QVariant(QStringLiteral("en")));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&app(), &change);
    EXPECT_EQ(Corlen::Contacts::IContact::furiganaSelection(), QVariant(QStringLiteral("en")));

    // With a session its contacts sort again, and the main window hears it.
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    QSignalSpy resorted(session->contactsManager().data(), &Corlen::Contacts::Contacts::furiganaSelectedChanged);
    QCoreApplication::sendEvent(&app(), &change);
    EXPECT_EQ(resorted.count(), 1);
}

TEST_F(ApplicationEventsTest, FrontWindowIsTheLoginWindowWhileItExists) {
    app().showAndActivateWindow();
    EXPECT_TRUE(m_Log.contains("Showing login dialog"));
}

TEST_F(ApplicationEventsTest, EmergencyAddressOpensOnlyAWebPage) {
    QList<QUrl> opened;
    Utils::Browser::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    app().cbActionUpdateEmergencyAddress();  // no session: nothing
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    using Config = Corlen::Configuration::Config;
    for (const char* address : {"https://127.0.0.1/e911", "javascript:alert(1)"}) {
        session->getConfig()->setValue(Config::EmergencyAddressPageUrl, QString::fromLatin1(address));
        app().cbActionUpdateEmergencyAddress();
        EXPECT_TRUE(m_Log.contains(std::string("Opening address in default browser: ") + address));
    }
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1/e911"))});
    Utils::Browser::setOpener(nullptr);
}

class EmergencyVerificationTest : public ApplicationEventsTest {
protected:
    // Signs in with the address verification offered, its service at that
    // address (empty: none is configured).
    SessionManagerBase* signInOffered(const QString& service) {
        using Config = Corlen::Configuration::Config;
        Config* config = app().getClient()->getConfig();
        config->setValue(Config::EmergencyVerificationEnabled, true);
        config->setValue(Config::EmergencyVerificationOffered, true);
        config->setValue(Config::EmergencyVerificationUrl, service);
        return signInAndWait();
    }
    // A service address where nothing answers: every request fails.
    static QString silentService() {
        return QStringLiteral("http://127.0.0.1:%1/session").arg(TestSupport::PeerProcess::freeLoopbackPort());
    }
};

TEST_F(EmergencyVerificationTest, AFailureNotStartedByTheUserSignsOut) {
    SessionManagerBase* session = signInOffered(silentService());
    ASSERT_NE(session, nullptr);
    QSignalSpy signOuts(action(Providers::MenuSignOut), SIGNAL(triggered(bool)));
    // Asked again after a reconnection, the user wants to update the
    // address; the service does not answer, and the user gives up waiting.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Yes),
                    PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Cancel)});
    session->setReconnecting(true);
    session->setReconnecting(false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return signOuts.count() > 0; }));
    EXPECT_EQ(signOuts.count(), 1);
    EXPECT_TRUE(m_Log.contains("throwing the user away"));
}

TEST_F(EmergencyVerificationTest, AFailureOfTheUsersUpdateKeepsTheSession) {
    ASSERT_NE(signInOffered(silentService()), nullptr);
    QSignalSpy signOuts(action(Providers::MenuSignOut), SIGNAL(triggered(bool)));
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Cancel)});
    app().cbActionUpdateEmergencyAddress();
    EXPECT_TRUE(m_Log.contains("Updating of emergency address started from actions menu"));
    // The service does not answer and the user gives up waiting: the
    // session stays.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return !boxes().seen().isEmpty() && boxes().last().title == QStringLiteral("Waiting...") &&
               !boxes().last().box;
    }));
    EXPECT_EQ(signOuts.count(), 0);
    EXPECT_NE(app().getMainWindow(), nullptr);
}

TEST_F(EmergencyVerificationTest, TheUsersUpdateWithoutAServiceAddressIsRefused) {
    ASSERT_NE(signInOffered(QString()), nullptr);
    app().cbActionUpdateEmergencyAddress();
    // Refused once, and nothing is waited for.
    EXPECT_EQ(m_Log.count("Cannot start external service verification"), 1u);
    EXPECT_TRUE(m_Log.contains("Updating of emergency address started from actions menu"));
    EXPECT_TRUE(boxes().seen().isEmpty());
}

TEST_F(ApplicationEventsTest, SessionActionsReachTheFactoryAndTheMainWindow) {
    app().cbActionAddContact();  // no factory: nothing
    PondrelTest::LinkJoins links(app().getClient(), m_Log);
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    Providers::Factory* factory = app().getProvidersFactory();
    ASSERT_NE(factory, nullptr);
    const auto cards = [] {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::ContactCard*>(window)) ++count;
        return count;
    };
    const int cardsBefore = cards();
    app().cbActionAddContact();
    EXPECT_EQ(cards(), cardsBefore + 1);

    // No communication window is kept on top, so neither is anything else.
    app().cbAlwaysOnTop();
    EXPECT_FALSE(factory->isWindowAlwaysOnTop());

    // A product link counts only while the own room is ready.
    Corlen::MyRoom::MyRoomController room;
    session->setMyRoomController(&room);
    app().cbVorqLinkClicked(roomLink("early@conf.example.com"));
    EXPECT_EQ(links.handlerStarts(), 0);
    room.emitMyRoomReady();
    app().cbVorqLinkClicked(roomLink("room1@conf.example.com"));
    EXPECT_EQ(links.handlerStarts(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !links.joins().isEmpty(); }));
    ASSERT_EQ(links.joins().size(), 1);
    EXPECT_EQ(links.joins().first().chat, QStringLiteral("room1@conf.example.com"));
    session->setMyRoomController(nullptr);

    // With the login window gone, preferences open in the main window.
    app().getMainWindow()->showContactList();
    action(Providers::MenuPreferences)->trigger();
    if (!app().getLoginWindow()) {
        EXPECT_EQ(app().getMainWindow()->getActiveViewName(), QStringLiteral("settingsView"));
    }
}

TEST_F(ApplicationEventsTest, AStartingCallBringsTheMainWindowForwardOnlyWhenAccepted) {
    ASSERT_NE(signInAndWait(), nullptr);
    QML::MainWindow* main = app().getMainWindow();
    ASSERT_NE(main, nullptr);
    PondrelTest::ActivationWatch activations(main);
    ASSERT_TRUE(activations.takeFocus());
    // No communication window shows the call yet.
    EXPECT_FALSE(app().ensureCommunicationControlsAreVisible(5, false));
    EXPECT_EQ(activations.settledCount(), 0);
    EXPECT_FALSE(app().ensureCommunicationControlsAreVisible(5, true));
    EXPECT_TRUE(activations.cameForward());
    EXPECT_TRUE(m_Log.contains("callId: 5, accepted: true"));
    // From the connector: the front window comes forward.
    ASSERT_EQ(app().getLoginWindow(), nullptr);
    ASSERT_TRUE(activations.takeFocus());
    EXPECT_FALSE(app().ensureCommunicationControlsAreVisible(5));
    EXPECT_TRUE(activations.cameForward());
    EXPECT_TRUE(m_Log.contains("Showing main window"));
}

TEST_F(ApplicationEventsTest, HelpOpensThePageOfTheFocusedWindow) {
    QList<QUrl> opened;
    Utils::Browser::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const QString saved = Corlen::Settings::KHelpFileUrl;
    Corlen::Settings::KHelpFileUrl = QStringLiteral("https://127.0.0.1/help?v=2");
    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_NE(login, nullptr);
    login->showAndActivate();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == login; }));
    app().cbActionHelp();
    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery query(opened.first());
    EXPECT_EQ(opened.first().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("context")), login->getHelpContext());
    EXPECT_TRUE(query.hasQueryItem(QStringLiteral("lang")));

    // A help address that is no web page is not opened.
    Corlen::Settings::KHelpFileUrl = QStringLiteral("file:///etc/passwd");
    app().cbActionHelp();
    EXPECT_EQ(opened.size(), 1);
    Corlen::Settings::KHelpFileUrl = saved;
    Utils::Browser::setOpener(nullptr);
}

// Counts the language changes the application hears of.
struct LanguageChangeCounter : QObject {
    LanguageChangeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
    int count = 0;
};

// The General page's language drop-down switches the program's translators.
TEST_F(ApplicationEventsTest, ChoosingALanguageLoadsItsTranslationsOnce) {
    Utils::Settings::SettingsPage* general =
        app().getSettingsModel()->getPage(SettingsPageType::General);
    ASSERT_NE(general, nullptr);
    Utils::Settings::SettingsItem* languages = nullptr;
    Utils::Settings::SettingsItem* remember = nullptr;
    for (Utils::Settings::SettingsSection* section : general->sections())
        for (Utils::Settings::SettingsItem* item : section->items()) {
            if (item->getTextId() == SettingsItemTextId::Languages) languages = item;
            if (item->getTextId() == SettingsItemTextId::RememberPassword) remember = item;
        }
    ASSERT_NE(languages, nullptr);
    ASSERT_NE(remember, nullptr);
    QSignalSpy announced(remember, &Utils::Settings::SettingsItem::descriptionChanged);
    const auto about = [] {
        return QCoreApplication::translate("Providers::MenuActionProvider", "&About %1");
    };
    ASSERT_EQ(about(), QStringLiteral("&About %1"));

    languages->setValue(QStringLiteral("Deutsch"));
    EXPECT_EQ(Corlen::Settings(Corlen::Settings::Application)
                  .value(QStringLiteral("settings/language/active")),
              QVariant(QStringLiteral("de")));
    EXPECT_EQ(about(), QStringLiteral("&Über %1"));
    ASSERT_TRUE(TestSupport::spinUntil([&announced] { return announced.count() > 0; }));
    EXPECT_EQ(remember->getDescription(), QStringLiteral("Remember password"));

    // The stored language again changes nothing.
    LanguageChangeCounter changes;
    TestSupport::spinFor(40);
    changes.count = 0;
    announced.clear();
    languages->setValue(QStringLiteral("Deutsch"));
    TestSupport::spinFor(40);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(announced.count(), 0);

    languages->setValue(QStringLiteral("English"));
    EXPECT_EQ(about(), QStringLiteral("&About %1"));
}

}  // namespace
