// The whole program signs in through a device-management address on the
// suite's Xvfb: the user types the document's URL, a user and the password;
// the windows show what the document's services enable, and after a sign-in
// to a document without them they are gone.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QUrl>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppPresence.h>

#include "platform/corlen/client.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/interop/local_service/directory_people.h"
#include "tests/interop/support/peers.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/support/port_block.h"
#include "tests/support/slapd_peer.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "tests/ui/pc/support/xmpp_console_rows.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/session_debug_window.h"
#include "ui/pc/tray.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;
using Utils::Settings::SettingsPageType;

class DmSignInTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    void signIn(const QString& address, const std::string& user, const std::string& password) {
        const QString error = PondrelTest::signInThroughLoginWindow(app(), address, QString::fromStdString(user),
                                                                    QString::fromStdString(password));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void signOut() {
        app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
        ASSERT_TRUE(spinUntil([&] {
            return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
                   app().getLoginWindow()->getLoginState() == QML::LoginWindow::SignedOut;
        }, 15000));
    }

    // The preferences pages of the session, by type.
    bool hasPage(SettingsPageType::Value type) {
        Utils::Settings::SettingsModel* model = app().getSettingsModel();
        return model && model->getPage(type);
    }

    bool trayOffersAvailability() {
        Tray* tray = app().getTray();
        if (!tray || !tray->menu()) return false;
        for (QAction* action : tray->menu()->actions())
            if (action->menu() && action->menu()->title().remove(QLatin1Char('&')) == QLatin1String("Availability"))
                return true;
        return false;
    }

    // The volume slider's loader made its slider.
    bool volumeSliderShown() {
        QQuickItem* slider = findItem(app().getMainWindow()->rootObject(), "volumeSlider");
        return slider && slider->property("active").toBool() && slider->property("item").value<QQuickItem*>() &&
               slider->isVisible();
    }

    // The Incoming Calls page with the texts of its items, rendered.
    QStringList incomingCallsItems() {
        Utils::Settings::SettingsModel* model = app().getSettingsModel();
        Utils::Settings::SettingsPage* page = model ? model->getPage(SettingsPageType::IncomingCalls) : nullptr;
        if (!page) return {};
        QStringList texts;
        for (const Utils::Settings::SettingsSection* section : page->sections())
            for (const Utils::Settings::SettingsItem* item : section->items())
                if (!item->getDescription().isEmpty()) texts << item->getDescription();
        QTemporaryDir dir;
        std::unique_ptr<QML::Window> window = PondrelTest::showPreferences(dir, *model, 520, 900);
        EXPECT_TRUE(window);
        if (!window || texts.isEmpty()) return texts;
        app().openPreferences(SettingsPageType::IncomingCalls);
        EXPECT_TRUE(spinUntil([&] { return PondrelTest::drawnText(window->rootObject(), texts.first()); }))
            << texts.first().toStdString();
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_incoming_calls.png")));
        return texts;
    }

    // The own presence panel shows the user's picture, name, presence icon
    // and text; its presence line opens the availability menu, the tray's
    // one, and choosing "Busy" there sets the presence by hand: the panel's
    // icon and text follow.
    void chooseBusyInTheOwnPresencePanel(QML::MainWindow* window) {
        auto* own = qobject_cast<Corlen::Contacts::IContact*>(window->getOwnContact());
        ASSERT_TRUE(own);
        Corlen::Presence::PresenceData* presence = own->getPresenceData();
        ASSERT_TRUE(presence);
        QQuickItem* panel = findItem(window->contentItem(), "ownPresence");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(spinUntil([panel] { return panel->isVisible() && panel->height() == 63; }));
        QQuickItem* avatar = findItem(panel, "ownAvatar");
        QQuickItem* icon = findItem(panel, "ownPresenceIcon");
        QQuickItem* status = findItem(panel, "ownStatusText");
        QQuickItem* line = findItem(panel, "ownPresenceLine");
        ASSERT_TRUE(avatar && icon && status && line);
        EXPECT_TRUE(spinUntil([&] {
            return avatar->property("status").toInt() == 1 && icon->property("status").toInt() == 1;
        }));
        const QString name = own->property("name").toString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(findItem(panel, "ownName")->property("text").toString(), name);
        EXPECT_EQ(avatar->size(), QSizeF(48, 48));
        EXPECT_GT(icon->width(), 0);
        EXPECT_LE(icon->height(), line->height());
        EXPECT_FALSE(status->property("text").toString().isEmpty());
        // Both texts have room beside the picture.
        for (QQuickItem* text : {findItem(panel, "ownName"), status}) {
            const QRectF place = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            EXPECT_GE(text->width(), text->property("implicitWidth").toReal()) << text->width();
            EXPECT_GE(place.left(), avatar->mapRectToScene(QRectF(0, 0, 48, 48)).right());
            EXPECT_LE(place.right(), panel->mapRectToScene(QRectF(0, 0, panel->width(), 63)).right());
        }
        EXPECT_FALSE(icon->property("source").toString().endsWith("ownpresence_busy.png"));

        // Another case's window on the shared display may take the focus,
        // and the menu with it, as it opens: it is opened again then.
        QMenu* menu = nullptr;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            ASSERT_TRUE(PondrelTest::activateWindow(window));
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                              line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
            if (!spinUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                }, 5000))
                menu = nullptr;
        }
        ASSERT_TRUE(menu) << "the availability menu did not open";
        QStringList entries;
        QAction* busy = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            entries << action->text();
            if (action->text() == QLatin1String("Busy")) busy = action;
        }
        EXPECT_EQ(entries.mid(0, 4), (QStringList{"Available", "Away", "Busy", "Offline"}));
        // The same menu as the tray's availability entry.
        ASSERT_TRUE(app().getTray());
        bool inTray = false;
        for (QAction* action : app().getTray()->menu()->actions()) inTray = inTray || action->menu() == menu;
        EXPECT_TRUE(inTray);
        ASSERT_TRUE(busy);
        ASSERT_TRUE(spinUntil([busy] { return busy->isEnabled(); }, 10000));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(busy).center());

        EXPECT_TRUE(spinUntil([&] { return presence->internalPresence() == 19; }));
        EXPECT_TRUE(presence->isPresenceManual());
        EXPECT_TRUE(spinUntil([&] {
            return icon->property("source").toString().endsWith("ownpresence_busy.png") &&
                   icon->property("status").toInt() == 1;
        }));
        EXPECT_EQ(status->property("text").toString(), "Manual Busy");
        EXPECT_FALSE(menu->isVisible());
        QQuickItem* shownName = findItem(panel, "ownName");
        EXPECT_TRUE(shownName->isVisible() && shownName->opacity() > 0 && shownName->height() > 0)
            << shownName->property("color").toString().toStdString() << " " << shownName->height() << " "
            << shownName->x() << "," << shownName->y() << " " << shownName->parentItem()->height();
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(spinUntil([&swapped] { return swapped.count() > 0; }));
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_own_presence_busy.png")));
    }

    TestSupport::PortBlock ports;
};

TEST_F(DmSignInTest, TheWindowsShowWhatTheDocumentsServicesEnable) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    ASSERT_NE(ports.first(), 0);
    // The program's application first: the server's sockets live on its loop.
    ASSERT_TRUE(start());
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    const std::string registrar = "127.0.0.1:" + std::to_string(kamailio.state.sipPort);
    documents.serve(QStringLiteral("/alice.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": ")" + registrar +
                                              R"(", "domain": ")" + kamailio.state.domain + R"("},
                        "voiceMail": {"accessNumber": "*86"}},
                      "features": {"CallSettingsEnabled": true, "CallForwardingAlwaysServiceEnabled": true,
                                   "CallForwardingBusyServiceEnabled": true}})"));
    documents.serve(QStringLiteral("/dnd.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": ")" + registrar +
                                              R"(", "domain": ")" + kamailio.state.domain + R"("}},
                      "features": {"CallSettingsEnabled": true, "DoNotDisturbServiceEnabled": true}})"));
    documents.serve(QStringLiteral("/directory-only.json"),
                    QByteArray(R"({"version": 1, "services": {"directory": {"uri": "ldap://127.0.0.1:1/", "base": "dc=example,dc=test"}}})"));

    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    app().getClient()->setSipTimings(timings);
    app().getClient()->setSipLocalPort(ports.first());

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/alice.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));
    EXPECT_NE(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first), std::string::npos);
    // Registered, and the account has no chat service: no banner.
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::bannerTexts(app().getMainWindow()->rootObject()).isEmpty(); }))
        << PondrelTest::bannerTexts(app().getMainWindow()->rootObject()).join('|').toStdString();
    EXPECT_TRUE(trayOffersAvailability());
    EXPECT_TRUE(volumeSliderShown());
    // The call pages are there at the first sign-in already.
    EXPECT_TRUE(hasPage(SettingsPageType::Media));
    EXPECT_TRUE(hasPage(SettingsPageType::OutgoingCalls));
    EXPECT_TRUE(hasPage(SettingsPageType::Voicemail));
    const QStringList items = incomingCallsItems();
    // Forwarding is the account's, do not disturb is not.
    EXPECT_TRUE(items.contains(QStringLiteral("Call Forwarding"))) << items.join('|').toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Do Not Disturb"))) << items.join('|').toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(app().getMainWindow()->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_main_window.png")));
    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_EQ(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first + "@"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/dnd.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));
    const QStringList dndItems = incomingCallsItems();
    EXPECT_TRUE(dndItems.contains(QStringLiteral("Do Not Disturb"))) << dndItems.join('|').toStdString();
    EXPECT_FALSE(dndItems.contains(QStringLiteral("Call Forwarding"))) << dndItems.join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(signOut());

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/directory-only.json")),
                                   kamailio.state.users.at(1).first, kamailio.state.users.at(1).second));
    EXPECT_FALSE(trayOffersAvailability());
    EXPECT_FALSE(volumeSliderShown());
    EXPECT_FALSE(hasPage(SettingsPageType::OutgoingCalls));
    EXPECT_FALSE(hasPage(SettingsPageType::Voicemail));
    EXPECT_TRUE(incomingCallsItems().isEmpty());
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The same with kamailio and prosody in the document: Bob, signed in
// elsewhere and busy, is Alice's contact with his presence, and the support
// chord opens the XMPP console, whose stanzas carry no password.
TEST_F(DmSignInTest, AnXmppAccountListsTheRosterAndOpensTheConsole) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    const QString alice = QString::fromStdString(kamailio.state.users.at(0).first);
    const QString bob = QString::fromStdString(kamailio.state.users.at(1).first);
    const QString alicePassword = QString::fromStdString(kamailio.state.users.at(0).second);
    const QString bobPassword = QString::fromStdString(kamailio.state.users.at(1).second);
    QTemporaryDir folder;
    TestSupport::CertificateMaker certificates(folder.filePath(QStringLiteral("certs")));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("certs"))));
    ASSERT_TRUE(certificates.makeCa(QStringLiteral("Test CA")));
    ASSERT_TRUE(certificates.makeServer(QStringLiteral("server"), QStringLiteral("localhost"), {QStringLiteral("DNS:localhost")}));
    // The program's list of trusted certificates holds the CA (in the
    // started program the process's default list).
    ASSERT_TRUE(certificates.trustCa()) << certificates.error().toStdString();
    PondrelTest::Prosody::Options options;
    options.users = QStringList{alice, bob};
    options.passwords = {{alice, alicePassword}, {bob, bobPassword}};
    options.rosters = {{alice, {bob}}, {bob, {alice}}};
    options.certificate = certificates.path(QStringLiteral("server.pem"));
    options.key = certificates.path(QStringLiteral("server.key"));
    PondrelTest::Prosody prosody;
    ASSERT_TRUE(prosody.start(folder.filePath(QStringLiteral("prosody")), options)) << prosody.error().toStdString();

    ASSERT_TRUE(startWithStyle());
    // Bob is signed in on another device, busy.
    QXmppClient bobsDevice;
    QXmppConfiguration configuration;
    configuration.setHost(QStringLiteral("127.0.0.1"));
    configuration.setPort(prosody.port());
    configuration.setDomain(QStringLiteral("localhost"));
    configuration.setUser(bob);
    configuration.setPassword(bobPassword);
    configuration.setResource(QStringLiteral("desk"));
    configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    configuration.setIgnoreSslErrors(false);
    configuration.setCaCertificates(QSslCertificate::fromPath(certificates.caPath()));
    QXmppPresence busy;
    busy.setAvailableStatusType(QXmppPresence::DND);
    busy.setStatusText(QStringLiteral("In a meeting"));
    bobsDevice.connectToServer(configuration, busy);
    ASSERT_TRUE(spinUntil([&] { return bobsDevice.isConnected(); }, 20000));

    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/alice.json"),
                    QStringLiteral(R"({"version": 1, "services": {)"
                                   R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)"
                                   R"("xmpp": {"server": "127.0.0.1", "port": %3, "domain": "localhost"}},)"
                                   R"("features": {"XmppDebugConsoleEnabled": true}})")
                        .arg(kamailio.state.sipPort)
                        .arg(QString::fromStdString(kamailio.state.domain))
                        .arg(prosody.port())
                        .toUtf8());
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    app().getClient()->setSipTimings(timings);
    app().getClient()->setSipLocalPort(ports.first());
    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/alice.json")), alice.toStdString(),
                                   alicePassword.toStdString()));

    const QString bobJid = bob + QStringLiteral("@localhost");
    auto bobsPresence = [&]() -> Corlen::Presence::PresenceData* {
        Corlen::Sessions::SessionManagerBase* session = app().getClient()->getSession();
        const Corlen::Contacts::ContactPtr contact =
            session ? session->contactsManager()->getContactByJid(bobJid) : Corlen::Contacts::ContactPtr();
        return contact ? contact->getPresenceData() : nullptr;
    };
    // What the core logged of its XMPP service, for a failure.
    auto xmppLog = [&] {
        std::string lines;
        for (const std::string& line : m_Log.messages())
            if (line.find("XMPP") != std::string::npos || line.find("QXmpp") != std::string::npos ||
                line.find("oster") != std::string::npos)
                lines += line + "\n";
        return lines;
    };
    ASSERT_TRUE(spinUntil([&] { return bobsPresence() && bobsPresence()->internalPresence() == Corlen::Presence::BusyState; }, 20000))
        << xmppLog();
    EXPECT_EQ(bobsPresence()->statusText(), QStringLiteral("In a meeting"));
    QML::MainWindow* window = app().getMainWindow();
    // The list draws Bob's row with his busy icon and its status line, and
    // nothing says the chat service is down.
    QQuickItem* bobsRow = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (bobsRow = PondrelTest::contactRowOf(window->rootObject(), bobJid)) != nullptr; }, 10000))
        << findItem(window->rootObject(), "contactListEmptyText")->property("text").toString().toStdString();
    EXPECT_EQ(bobsRow->property("secondLine").toString(), QStringLiteral("In a meeting"));
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, bobsRow, QStringLiteral("presence_busy.png")));
    EXPECT_FALSE(window->property("xmppError").toBool());
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::bannerTexts(window->rootObject()).isEmpty(); }))
        << PondrelTest::bannerTexts(window->rootObject()).join('|').toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_main_window.png")));

    // Alice sets herself busy from her own presence panel; Bob's device
    // hears it.
    QXmppPresence::AvailableStatusType alicesStatus = QXmppPresence::Online;
    QObject::connect(&bobsDevice, &QXmppClient::presenceReceived, &bobsDevice, [&](const QXmppPresence& presence) {
        if (presence.from().startsWith(alice + QLatin1Char('@'))) alicesStatus = presence.availableStatusType();
    });
    ASSERT_NO_FATAL_FAILURE(chooseBusyInTheOwnPresencePanel(window));
    EXPECT_TRUE(spinUntil([&] { return alicesStatus == QXmppPresence::DND; }, 20000)) << xmppLog();

    // The support chord, typed in the main window.
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QML::XmppDebugConsole* console = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (auto* found = qobject_cast<QML::XmppDebugConsole*>(shown))
                if (found->isVisible()) console = found;
        return console != nullptr;
    }, 10000));
    ASSERT_TRUE(console->isReady());
    // Bob steps away: the console shows the stanza.
    QXmppPresence away;
    away.setAvailableStatusType(QXmppPresence::Away);
    bobsDevice.setClientPresence(away);
    ASSERT_TRUE(spinUntil([&] { return !PondrelTest::consoleRows(*console).filter(QStringLiteral("<presence")).isEmpty(); }, 20000));
    EXPECT_TRUE(spinUntil([&] { return bobsPresence()->internalPresence() == Corlen::Presence::AwayState; }, 20000));
    for (const QString& row : PondrelTest::consoleRows(*console)) {
        EXPECT_FALSE(row.contains(alicePassword)) << row.toStdString();
        EXPECT_FALSE(row.contains(bobPassword)) << row.toStdString();
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(console));
    EXPECT_TRUE(console->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_console.png")));
    bobsDevice.disconnectFromServer();
    ASSERT_NO_FATAL_FAILURE(signOut());
}

}  // namespace

namespace {

// The contact-list row showing that name (its plain text), or null.
QQuickItem* contactRowNamed(QQuickItem* root, const QString& name) {
    for (QQuickItem* row : PondrelTest::itemsNamed(root, "contactRow"))
        if (row->isVisible() && row->property("plainName").toString() == name) return row;
    return nullptr;
}

}  // namespace

TEST_F(DmSignInTest, TypingANameListsThePersonFromTheDirectory) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    const QString alice = QString::fromStdString(kamailio.state.users.at(0).first);
    const QString password = QString::fromStdString(kamailio.state.users.at(0).second);
    QTemporaryDir folder;
    TestSupport::Slapd slapd;
    slapd.setPeople(LocalService::directoryLdif({{alice, password}}));
    ASSERT_TRUE(slapd.start(folder.path())) << slapd.error().toStdString();

    ASSERT_TRUE(start());
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/alice.json"),
                    QStringLiteral(R"({"version": 1, "services": {)"
                                   R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)"
                                   R"("directory": {"uri": "%3", "base": "%4", "bindDn": "uid=%u,%4"}}})")
                        .arg(kamailio.state.sipPort)
                        .arg(QString::fromStdString(kamailio.state.domain), slapd.url(),
                             QLatin1String(TestSupport::Slapd::kPeopleDn))
                        .toUtf8());
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    app().getClient()->setSipTimings(timings);
    app().getClient()->setSipLocalPort(ports.first());
    ASSERT_NO_FATAL_FAILURE(
        signIn(documents.url(QStringLiteral("/alice.json")), alice.toStdString(), password.toStdString()));

    QML::MainWindow* window = app().getMainWindow();
    QQuickItem* field = findItem(window->rootObject(), "searchField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(PondrelTest::typeText(window, field, QStringLiteral("Grace")));
    const QString name = QStringLiteral("Grace Hill");
    ASSERT_TRUE(spinUntil([&] { return contactRowNamed(window->rootObject(), name) != nullptr; }, 20000))
        << "rows: " << [&] {
               QStringList names;
               for (QQuickItem* shown : PondrelTest::itemsNamed(window->rootObject(), "contactRow"))
                   names << shown->property("plainName").toString();
               return names.join(QStringLiteral(", ")).toStdString();
           }();
    QQuickItem* row = contactRowNamed(window->rootObject(), name);
    EXPECT_EQ(row->property("secondLine").toString(), QString());
    auto* contact = row->property("contact").value<Corlen::Contacts::IContact*>();
    ASSERT_TRUE(contact);
    EXPECT_TRUE(contact->isSearchResult());
    EXPECT_EQ(contact->property("email").toString(), QStringLiteral("grace.hill@example.test"));
    EXPECT_EQ(contact->property("workPhone").toString(), QStringLiteral("+61 2 5550 0104"));
    EXPECT_TRUE(spinUntil([&] { return row->isVisible() && row->height() > 0 && row->y() >= 0; }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_search_result.png")));
}
