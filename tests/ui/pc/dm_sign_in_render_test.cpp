// The whole program signs in through a device-management address on the
// suite's Xvfb: the user types the document's URL, a user and the password;
// the windows show what the document's services enable, and after a sign-in
// to a document without them they are gone.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QUrl>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <string>

#include <QGuiApplication>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppPresence.h>
#include <QXmppRosterManager.h>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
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
#include "tests/ui/pc/support/left_pane.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/new_contact.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/placed_call.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_popup.h"
#include "tests/ui/pc/support/shown_window.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/secure_prosody.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "tests/ui/pc/support/xmpp_console_rows.h"
#include "platform/mac/dock.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;
using Utils::Settings::SettingsPageType;

// Base of the sign-in fixtures. SetUp() only readies the display; each case starts the program
// itself, because certificates, the style and the servers' ports are settled per case and some of
// them must be in place before the program runs.
class DmSignInTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }

    // The login helper answers with an error text, and an empty one means that the sign-in
    // succeeded. The assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the case as well. A case that expects a refusal calls the
    // helper directly.
    void signIn(const QString& address, const std::string& user, const std::string& password) {
        const QString error = PondrelTest::signInThroughLoginWindow(app(), address, QString::fromStdString(user),
                                                                    QString::fromStdString(password));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Triggers the menu's action and waits up to 15 seconds for both ends of the change: the
    // session is gone and the login window is back in its signed-out state. Waiting for the
    // session alone would let a following signIn() meet a login window that is not ready. The
    // window is tested for null before its state is read, as it may not exist yet while polling.
    void signOut() {
        app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
        ASSERT_TRUE(spinUntil([&] {
            return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
                   app().getLoginWindow()->getLoginState() == QML::LoginWindow::SignedOut;
        }, 15000));
    }

    // The preferences pages of the session, by type.
    bool hasPage(SettingsPageType::Value type) {
        // Without a settings model there are no pages, so the answer is false and not a crash.
        Utils::Settings::SettingsModel* model = app().getSettingsModel();
        return model && model->getPage(type);
    }

    static bool trayOffersAvailability() {
        return PondrelTest::TrayIcon::submenu(QStringLiteral("Availability")) != nullptr;
    }

    // The volume slider's loader made its slider.
    bool volumeSliderShown() {
        // The item of that name is the loader, not the slider. An existing loader is not enough:
        // it must be active, have created its item and be visible, so a loader that was left
        // inactive counts as no slider.
        QQuickItem* slider = findItem(app().getMainWindow()->rootObject(), "volumeSlider");
        return slider && slider->property("active").toBool() && slider->property("item").value<QQuickItem*>() &&
               slider->isVisible();
    }

    // The Incoming Calls page with the texts of its items, rendered.
    QStringList incomingCallsItems() {
        // Answers the descriptions of the page's items in page order, leaving out items without
        // one. The texts come from the model; the preferences window is drawn afterwards to show
        // that the page really renders, and to keep a picture of it.
        Utils::Settings::SettingsModel* model = app().getSettingsModel();
        Utils::Settings::SettingsPage* page = model ? model->getPage(SettingsPageType::IncomingCalls) : nullptr;
        // A missing page gives an empty list, which is what the sign-in without a SIP service
        // checks for.
        if (!page) return {};
        QStringList texts;
        for (const Utils::Settings::SettingsSection* section : page->sections())
            for (const Utils::Settings::SettingsItem* item : section->items())
                if (!item->getDescription().isEmpty()) texts << item->getDescription();
        QTemporaryDir dir;
        std::unique_ptr<QML::Window> window = PondrelTest::showPreferences(dir, *model, 520, 900);
        // EXPECT is used here because a fatal assertion can only stand in a function returning
        // void. The next line therefore does the leaving by hand, and it also guards
        // texts.first(), which needs at least one text.
        EXPECT_TRUE(window);
        if (!window || texts.isEmpty()) return texts;
        app().openPreferences(SettingsPageType::IncomingCalls);
        // Only the first text is waited for: once it is drawn, the window has switched to the page
        // and the picture below shows the right one.
        EXPECT_TRUE(spinUntil([&] { return PondrelTest::drawnText(window->rootObject(), texts.first()); }))
            << texts.first().toStdString();
        // Saving an image does not create folders, so the target has to exist first. mkpath() also
        // succeeds when the folder is already there, so each case can call it without checking.
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_incoming_calls.png")));
        return texts;
    }

    // The own presence panel shows the user's picture, name, presence icon
    // and text; its presence line opens the availability menu, the tray's
    // one, and choosing "Busy" there sets the presence by hand: the panel's
    // icon and text follow.
    void chooseBusyInTheOwnPresencePanel(QML::MainWindow* window) {
        // The window hands its own contact out as a plain object; the cast gives null if it is
        // missing or of another type, and the assertion stops before it is used.
        auto* own = qobject_cast<Corlen::Contacts::IContact*>(window->getOwnContact());
        ASSERT_TRUE(own);
        Corlen::Presence::PresenceData* presence = own->getPresenceData();
        ASSERT_TRUE(presence);
        QQuickItem* panel = findItem(window->contentItem(), "ownPresence");
        ASSERT_TRUE(panel);
        // The panel must have reached its full height of 63 before anything in it is measured. The
        // same 63 serves below as the height when the panel's right edge is mapped to the scene.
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
            // The texts and the picture may have different parents, so their edges are compared in
            // scene coordinates. With the 48 wide picture at x 8, its right edge is 56, and a text
            // may start at 56 but not at 55. A width of at least the implicit width means the text
            // is not cut short.
            const QRectF place = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            EXPECT_GE(text->width(), text->property("implicitWidth").toReal()) << text->width();
            EXPECT_GE(place.left(), avatar->mapRectToScene(QRectF(0, 0, 48, 48)).right());
            EXPECT_LE(place.right(), panel->mapRectToScene(QRectF(0, 0, panel->width(), 63)).right());
        }
        // The icon must not be the busy one beforehand; otherwise the wait for that same picture
        // after the click would be met without the menu having done anything.
        EXPECT_FALSE(icon->property("source").toString().endsWith("ownpresence_busy.png"));

        // Another case's window on the shared display may take the focus,
        // and the menu with it, as it opens: it is opened again then.
        QMenu* menu = nullptr;
        // Up to three attempts, each waiting 5 seconds for a visible menu. The loop ends with the
        // first attempt that leaves a menu set.
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            ASSERT_TRUE(PondrelTest::activateWindow(window));
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                              line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
            // The condition stores whatever popup it sees, even one that is not visible yet. After
            // a timeout the pointer is therefore set back to null, or the loop would stop with a
            // menu that never opened.
            if (!spinUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                }, 5000))
                menu = nullptr;
        }
        ASSERT_TRUE(menu) << "the availability menu did not open";
        QStringList entries;
        QAction* busy = nullptr;
        // Separators carry no choice and are passed over, so the first four entries can be
        // compared by position. Entries after these four are not checked.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            entries << action->text();
            if (action->text() == QLatin1String("Busy")) busy = action;
        }
        EXPECT_EQ(entries.mid(0, 4), (QStringList{"Available", "Away", "Busy", "Offline"}));
        // The same menu as the tray's availability entry.
        EXPECT_EQ(PondrelTest::TrayIcon::submenu(QStringLiteral("Availability")), menu);
        ASSERT_TRUE(busy);
        // A click on a disabled entry does nothing, so the case waits until the entry can be
        // chosen.
        ASSERT_TRUE(spinUntil([busy] { return busy->isEnabled(); }, 10000));
        // The click goes to the middle of the entry inside the menu, through the menu's own mouse
        // handling. Triggering the action directly would neither test that nor close the menu,
        // which is checked further down.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(busy).center());

        EXPECT_TRUE(spinUntil([&] { return presence->internalPresence() == 19; }));
        EXPECT_TRUE(presence->isPresenceManual());
        // The new source and the finished loading are polled together: the name of the picture
        // alone would not show that it can be drawn.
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
        // The spy is attached before the repaint is requested, so the frame it causes cannot be
        // missed. Waiting for one swapped frame gives the window a chance to draw the new icon and
        // text before the picture is taken.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(spinUntil([&swapped] { return swapped.count() > 0; }));
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_own_presence_busy.png")));
    }

    // A document of the kamailio's SIP service, with more services beside
    // it (JSON members, or empty) and the features.
    static QByteArray sipAccount(const Interop::OwnKamailio& kamailio, const std::string& services,
                                 const std::string& features) {
        // Joins the document from text, so services and features are passed as bare JSON members
        // without outer braces. The comma before the extra services is added only when there are
        // some: with an empty text the services object closes right after "sip", where a stray
        // comma would make the document invalid. Empty features give an empty object.
        return QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                         std::to_string(kamailio.state.sipPort) + R"(", "domain": ")" +
                                         kamailio.state.domain + R"("})" + (services.empty() ? "" : ", " + services) +
                                         R"(}, "features": {)" + features + "}}");
    }
    // The program's SIP service on the case's ports, with quick timers.
    void useCasePorts() {
        // Needs the started program, since it reaches into its client, and is called before the
        // sign-in that uses these values. SIP's T1 is normally 500 ms, and transactions give up
        // after 64 times T1; with 50 that is 3.2 seconds instead of 32, which keeps waits on a
        // silent peer within a test's patience.
        Corlen::SipService::Timings timings;
        timings.t1Ms = 50;
        app().getClient()->setSipTimings(timings);
        app().getClient()->setSipLocalPort(ports.first());
    }

    // The case's kamailio up, the program started (styled: drawn with the
    // program's style) and the document server listening on its loop.
    void startWithServers(const Interop::OwnKamailio& kamailio, TestSupport::DocumentServer& documents,
                          bool styled = false) {
        // The fixture's needs are checked in order, so that a failure names its cause: the SIP
        // server's configuration has loaded, the port block has a first port, and only then is the
        // program started. Callers must wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go
        // on without a program.
        ASSERT_TRUE(kamailio.state.loaded);
        ASSERT_NE(ports.first(), 0);
        // The program's application first: the server's sockets live on its loop.
        ASSERT_TRUE(styled ? startWithStyle() : start());
        ASSERT_TRUE(documents.listen());
    }

    // googletest builds a new fixture object for each test, so each case holds a port block of its
    // own. Its first port becomes the program's local SIP port.
    TestSupport::PortBlock ports;
};

// One running program signs in three times with different documents. The order matters: the first
// document enables the most and the last has no SIP service, so anything left over from an earlier
// session would show up in the later checks.
TEST_F(DmSignInTest, TheWindowsShowWhatTheDocumentsServicesEnable) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    TestSupport::DocumentServer documents;
    ASSERT_NO_FATAL_FAILURE(startWithServers(kamailio, documents));
    documents.serve(QStringLiteral("/alice.json"),
                    sipAccount(kamailio, R"("voiceMail": {"accessNumber": "*86"})",
                               R"("CallSettingsEnabled": true, "CallForwardingAlwaysServiceEnabled": true,
                                  "CallForwardingBusyServiceEnabled": true)"));
    documents.serve(QStringLiteral("/dnd.json"),
                    sipAccount(kamailio, "", R"("CallSettingsEnabled": true, "DoNotDisturbServiceEnabled": true)"));
    // This document names a directory but no SIP service, and the case starts no directory server
    // for it. The sign-in still has to succeed, as signIn() asserts.
    documents.serve(QStringLiteral("/directory-only.json"),
                    QByteArray(R"({"version": 1, "services": {"directory": {"uri": "ldap://127.0.0.1:1/", "base": "dc=example,dc=test"}}})"));
    useCasePorts();

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/alice.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));
    // ul.dump prints the server's table of registered users. Finding the name there shows that the
    // registration arrived at kamailio, independently of what the program's windows say.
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
    // This draws the page as well, so the two checks below concern a page that was really shown.
    const QStringList items = incomingCallsItems();
    // Forwarding is the account's, do not disturb is not.
    EXPECT_TRUE(items.contains(QStringLiteral("Call Forwarding"))) << items.join('|').toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Do Not Disturb"))) << items.join('|').toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(app().getMainWindow()->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/dm_sign_in_main_window.png")));
    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_EQ(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first + "@"), std::string::npos);

    // The same user signs in with another document, and both checks turn around: do not disturb is
    // there and forwarding is not. This shows that the page follows the document and not the user,
    // and that the first session's items are gone.
    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/dnd.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));
    const QStringList dndItems = incomingCallsItems();
    EXPECT_TRUE(dndItems.contains(QStringLiteral("Do Not Disturb"))) << dndItems.join('|').toStdString();
    EXPECT_FALSE(dndItems.contains(QStringLiteral("Call Forwarding"))) << dndItems.join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(signOut());

    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/directory-only.json")),
                                   kamailio.state.users.at(1).first, kamailio.state.users.at(1).second));
    // The tray menu itself must exist first. Without this check, a tray with no menu at all would
    // also pass as one that does not offer the availability entry.
    ASSERT_NE(PondrelTest::TrayIcon::menu(), nullptr);
    EXPECT_FALSE(trayOffersAvailability());
    EXPECT_FALSE(volumeSliderShown());
    EXPECT_FALSE(hasPage(SettingsPageType::OutgoingCalls));
    EXPECT_FALSE(hasPage(SettingsPageType::Voicemail));
    // The list is empty because the page itself is absent; the helper returns before it opens a
    // preferences window.
    EXPECT_TRUE(incomingCallsItems().isEmpty());
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The call-settings menu's Do Not Disturb switch turns the service on, and
// the Incoming Calls page shows it on; switched off on the page, the menu's
// entry is unchecked again.
TEST_F(DmSignInTest, TheCallSettingsMenusDoNotDisturbAndThePageFollowEachOther) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    TestSupport::DocumentServer documents;
    ASSERT_NO_FATAL_FAILURE(startWithServers(kamailio, documents));
    documents.serve(QStringLiteral("/dnd.json"),
                    sipAccount(kamailio, "",
                               R"("CallSettingsEnabled": true, "DoNotDisturbServiceEnabled": true,
                                  "DoNotDisturbMenuEnabled": true)"));
    useCasePorts();
    ASSERT_NO_FATAL_FAILURE(signIn(documents.url(QStringLiteral("/dnd.json")), kamailio.state.users.at(0).first,
                                   kamailio.state.users.at(0).second));

    // The window hands the helper out as a plain object, so it is cast back to its type; a null
    // result stops the case here.
    auto* helper = qobject_cast<Utils::CallSettingsToolbarHelper*>(app().getMainWindow()->getCallSettingsToolbarHelper());
    ASSERT_TRUE(helper);
    Utils::Menu::MenuItem* entry = nullptr;
    // The menu's items are searched again on each poll, as the entry may become visible only some
    // time after the sign-in. An entry with the right text that is still hidden does not count.
    ASSERT_TRUE(spinUntil([&] {
        for (Utils::Menu::MenuItem* each : helper->getMenuModel()->getItems())
            if (each->getText() == QLatin1String("Do Not Disturb") && each->isVisible()) entry = each;
        return entry != nullptr;
    }, 5000));
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_FALSE(entry->isChecked());
    Utils::Settings::SettingsPage* page = app().getSettingsModel()->getPage(SettingsPageType::IncomingCalls);
    ASSERT_TRUE(page);
    // On the page the item is found by its text id, not by its wording, and the pointer is kept so
    // that the same item can be both watched and switched below.
    Utils::Settings::SettingsItem* onPage = nullptr;
    for (Utils::Settings::SettingsSection* section : page->sections())
        for (Utils::Settings::SettingsItem* item : section->items())
            if (item->getTextId() == Utils::Settings::SettingsItemTextId::DoNotDisturb) onPage = item;
    ASSERT_TRUE(onPage);
    // Both sides start switched off. Otherwise the waits that follow could be met by the starting
    // state and would prove no change.
    EXPECT_FALSE(onPage->isOn());

    // First direction: the menu is switched and the page is only watched. The page's item is
    // waited for because the change does not have to arrive within the call.
    entry->trigger();
    EXPECT_TRUE(spinUntil([&] { return onPage->isOn(); }, 5000));
    EXPECT_TRUE(helper->getDoNotDisturbActive());
    EXPECT_TRUE(entry->isChecked());
    const QStringList items = incomingCallsItems();
    EXPECT_TRUE(items.contains(QStringLiteral("Do Not Disturb"))) << items.join('|').toStdString();

    // Second direction: now the page's item is switched and the menu is watched. Together the two
    // halves show that neither side keeps a state of its own.
    onPage->setOn(false);
    EXPECT_TRUE(spinUntil([&] { return !entry->isChecked(); }, 5000));
    EXPECT_FALSE(helper->getDoNotDisturbActive());
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The account names Alice's voice-mail box: what its message summary says
// at kamailio shows in the history's voice-mail line, on the history
// button's badge and on the Dock's.
TEST_F(DmSignInTest, TheVoiceMailBoxsNewMessagesShowInTheHistoryAndTheBadges) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    TestSupport::DocumentServer documents;
    // Started with the program's style, because this case looks at how the badge and the
    // voice-mail line are drawn and keeps a picture of them.
    ASSERT_NO_FATAL_FAILURE(startWithServers(kamailio, documents, true));
    // A reference into kamailio's user list, valid as long as kamailio lives, which is to the end
    // of this case.
    const std::string& alice = kamailio.state.users.at(0).first;
    // The same address goes into the account's document and into the published summary. The two
    // must agree, or the summary would belong to a box that the program does not watch.
    const std::string box = "sip:" + alice + "@" + kamailio.state.domain;
    documents.serve(QStringLiteral("/voicemail.json"),
                    sipAccount(kamailio, R"("voiceMail": {"accessNumber": "*86", "messageSummaryAccount": ")" + box + R"("})",
                               R"("CallSettingsEnabled": true)"));
    useCasePorts();
    ASSERT_NO_FATAL_FAILURE(
        signIn(documents.url(QStringLiteral("/voicemail.json")), alice, kamailio.state.users.at(0).second));
    // In a message summary the numbers stand for new and old messages: 3/5 means three new and
    // five old. Only the new ones count here, so the badges must show "3" and not "5" or "8". The
    // lines end with a carriage return and a line feed, as the format demands.
    const Interop::PublishAnswer published = Interop::publishMessageSummary(
        kamailio.state, alice, "Messages-Waiting: yes\r\nMessage-Account: " + box + "\r\nVoice-Message: 3/5\r\n",
        kamailio.state.users.at(0).second);
    // Stops here on failure, because the second publication needs the entity tag that this one
    // returns.
    ASSERT_EQ(published.exitCode, 0) << published.output << kamailio.state.logTail();

    QML::MainWindow* main = app().getMainWindow();
    QQuickItem* historyButton = PondrelTest::leftPaneButton(main, Models::LeftPaneButtonsModel::HistoryButton);
    ASSERT_TRUE(historyButton);
    QQuickItem* badge = findItem(historyButton, "leftPaneBadge");
    ASSERT_TRUE(badge);
    // The summary travels from kamailio to the program, so up to 10 seconds are allowed. The text
    // is compared together with the visibility, as a hidden badge could already hold the right
    // number.
    EXPECT_TRUE(spinUntil([&] { return badge->isVisible() && badge->property("shownText").toString() == "3"; }, 10000))
        << qPrintable(badge->property("shownText").toString()) << kamailio.state.logTail();
    // Read without a wait: the Dock's label has to be set by the time the button's badge is seen.
    EXPECT_EQ(QtMac::badgeLabelText(), QStringLiteral("3"));
    PondrelTest::clickCentre(main, historyButton);
    QQuickItem* count = nullptr;
    // The line is looked for only after the click has opened the history. The found item is kept
    // in count for the second half of the case, and it stays null if no such line appears.
    EXPECT_TRUE(spinUntil([&] {
        count = findItem(main->contentItem(), "voiceMailCount");
        return count && count->isVisible() && count->property("text").toString() == QLatin1String("New messages: 3");
    }, 5000)) << (count ? qPrintable(count->property("text").toString()) : "no voice-mail line");
    // The badge may still be fading in; the picture is taken once it is fully opaque.
    EXPECT_TRUE(spinUntil([&] { return badge->opacity() == 1.0; }, 2000));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(main->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/history_voice_mail_count.png")));

    // Passing the first answer's entity tag makes this publication replace the earlier state
    // instead of standing beside it. 0/8 means that no message is new and eight are old, so the
    // line must say "No new messages" although the box is not empty.
    const Interop::PublishAnswer read = Interop::publishMessageSummary(
        kamailio.state, alice, "Messages-Waiting: no\r\nVoice-Message: 0/8\r\n", kamailio.state.users.at(0).second,
        published.etag);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The earlier wait was an EXPECT, so the case may get here with count still null; the check in
    // front keeps that a plain failure.
    EXPECT_TRUE(spinUntil([&] { return count && count->property("text").toString() == QLatin1String("No new messages"); },
                          10000));
    // An empty label means that the Dock shows no badge at all, not a badge with "0".
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The same with kamailio and prosody in the document: Bob, signed in
// elsewhere and busy, is Alice's contact with his presence, and the support
// chord opens the XMPP console, whose stanzas carry no password.
// Alice's account with kamailio and prosody (TLS with a CA of the case's
// own), Bob signed in on another device.
class XmppAccountTest : public DmSignInTest {
protected:
    // listed: Alice and Bob in each other's roster. trusted: the program
    // trusts the authority of the XMPP server's certificate. Without calls
    // the account has XMPP alone, and the sign-in is the case's own.
    void signInWithXmpp(bool listed, const QXmppPresence& bobsPresence, bool trusted = true, bool withCalls = true) {
        // The order of the steps is fixed. The certificates come first because prosody reads them
        // when it starts, trust is set up before the program starts, Bob is online before Alice
        // signs in, and the document comes last because it names the ports of both servers.
        ASSERT_TRUE(m_Kamailio.state.loaded);
        ASSERT_TRUE(QDir().mkpath(m_Folder.filePath(QStringLiteral("certs"))));
        ASSERT_TRUE(m_Certificates.makeCa(QStringLiteral("Test CA")));
        // The certificate is made out to localhost, the XMPP domain in the document, while the
        // connection itself goes to 127.0.0.1. So it fits the domain, and the only thing that
        // differs between the trusted and the refused cases is who signed it.
        ASSERT_TRUE(m_Certificates.makeServer(QStringLiteral("server"), QStringLiteral("localhost"),
                                              {QStringLiteral("DNS:localhost")}));
        // The program's list of trusted certificates holds the CA (in the
        // started program the process's default list).
        if (trusted) {
            ASSERT_TRUE(m_Certificates.trustCa()) << m_Certificates.error().toStdString();
        }
        PondrelTest::Prosody::Options options;
        options.users = QStringList{alice, bob};
        options.passwords = {{alice, alicePassword}, {bob, bobPassword}};
        // The rosters are filled both ways, so that each of the two sees the other's presence.
        // When not listed, both start without contacts, and a request for presence can only come
        // from what the case does.
        if (listed) options.rosters = {{alice, {bob}}, {bob, {alice}}};
        options.certificate = m_Certificates.path(QStringLiteral("server.pem"));
        options.key = m_Certificates.path(QStringLiteral("server.key"));
        ASSERT_TRUE(m_Prosody.start(m_Folder.filePath(QStringLiteral("prosody")), options))
            << m_Prosody.error().toStdString();

        // The program starts before Bob's device connects: the device's socket and spinUntil()
        // need the application's event loop.
        ASSERT_TRUE(startWithStyle());
        // Bob's device is given the path of the CA itself. It can therefore connect in the cases
        // where the program does not trust that authority.
        m_BobsDevice.connectToServer(PondrelTest::tlsClientConfiguration(m_Prosody.port(), bob, bobPassword,
                                                                         QStringLiteral("desk"), m_Certificates.caPath()),
                                     bobsPresence);
        // Waiting here puts Bob online before Alice signs in, so his presence is already at the
        // server when her session starts.
        ASSERT_TRUE(spinUntil([&] { return m_BobsDevice.isConnected(); }, 20000));

        ASSERT_TRUE(m_Documents.listen());
        // The text ends with its own comma, so that leaving it out still gives a valid document
        // with "xmpp" as the only service. Its port and domain are filled in here, before it is
        // placed into the larger text, where open place marks would be mixed up with that text's
        // own.
        const QString calls = QStringLiteral(R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)")
                                  .arg(m_Kamailio.state.sipPort)
                                  .arg(QString::fromStdString(m_Kamailio.state.domain));
        m_Documents.serve(QStringLiteral("/alice.json"),
                          QStringLiteral(R"({"version": 1, "services": {%1)"
                                         R"("xmpp": {"server": "127.0.0.1", "port": %2, "domain": "localhost"}},)"
                                         R"("features": {"XmppDebugConsoleEnabled": true}})")
                              .arg(withCalls ? calls : QString())
                              .arg(m_Prosody.port())
                              .toUtf8());
        // Without calls the sign-in is left to the case, because it may be meant to fail and
        // signIn() would treat an error as the end of the case. The SIP settings are not needed
        // then either.
        if (!withCalls) return;
        Corlen::SipService::Timings timings;
        timings.t1Ms = 50;
        app().getClient()->setSipTimings(timings);
        app().getClient()->setSipLocalPort(ports.first());
        ASSERT_NO_FATAL_FAILURE(signIn(m_Documents.url(QStringLiteral("/alice.json")), alice.toStdString(),
                                       alicePassword.toStdString()));
    }

    // Must stay the first member. Members are initialised in the order of their declaration, and
    // the names and passwords below are read from this server's users through user().
    Interop::OwnKamailio m_Kamailio{"sip_service.cfg"};
    const QString alice = user(0).first;
    const QString bob = user(1).first;
    const QString alicePassword = user(0).second;
    const QString bobPassword = user(1).second;
    // Declared before the certificates and prosody, which keep their files in it. The certificate
    // maker needs its path when it is constructed, and as members go in reverse order, both are
    // destroyed while the folder still exists.
    QTemporaryDir m_Folder;
    TestSupport::CertificateMaker m_Certificates{m_Folder.filePath(QStringLiteral("certs"))};
    PondrelTest::Prosody m_Prosody;
    QXmppClient m_BobsDevice;
    TestSupport::DocumentServer m_Documents;

private:
    QPair<QString, QString> user(size_t index) const {
        // Runs while the fixture is being constructed, before any assertion can stop the case.
        // Without users it gives empty strings instead of letting at() throw; the check of
        // state.loaded in signInWithXmpp() then reports the cause.
        if (!m_Kamailio.state.loaded || m_Kamailio.state.users.size() <= index) return {};
        return {QString::fromStdString(m_Kamailio.state.users.at(index).first),
                QString::fromStdString(m_Kamailio.state.users.at(index).second)};
    }
};

// The chat server's certificate comes from an authority the program does
// not trust: the calls go on, chat is refused before the password goes, and
// the banner's chat row opens a window that says why.
TEST_F(XmppAccountTest, AnUntrustedChatServerIsRefusedAndTheBannerSaysWhy) {
    // The sign-in as a whole has to succeed even though the chat server is refused, since the
    // account also has SIP calls.
    ASSERT_NO_FATAL_FAILURE(signInWithXmpp(false, QXmppPresence(), false));
    QML::MainWindow* window = app().getMainWindow();
    ASSERT_TRUE(window);
    QQuickItem* chatRow = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // Set back on each poll, so that a row found in an earlier round, which may have been
        // hidden or replaced since, is not taken for a current one.
        chatRow = nullptr;
        for (QQuickItem* text : PondrelTest::itemsNamed(window->rootObject(), "errorText"))
            if (text->isVisible() && text->property("text").toString() == QLatin1String("Chat unavailable"))
                chatRow = text;
        return chatRow != nullptr;
    }, 20000)) << PondrelTest::bannerTexts(window->rootObject()).join('|').toStdString();
    // The banner grows to its rows before the row can be clicked.
    QQuickItem* banner = PondrelTest::findItem(window->rootObject(), "errorBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(spinUntil([&] {
        // The lower edge of the row is measured in the banner's coordinates, with 2 to spare. If
        // the row ends at 40, the banner must be at least 42 high. Before that the row could lie
        // outside the banner, and the click would miss it.
        return banner->height() >= chatRow->mapToItem(banner, QPointF(0, chatRow->height())).y() + 2;
    }, 5000)) << banner->height();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_untrusted_banner.png")));
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    PondrelTest::clickCentre(window, chatRow);
    // The whole sentence is compared, so a general message about a failed connection does not
    // pass. The same text is expected again in the empty contact list.
    const QString why = QStringLiteral(
        "Chat is unavailable: the chat server's certificate is not trusted, so the client did not "
        "sign in to it. If the problem persists contact your service provider.");
    QWidget* shown = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        // The message opens as a widget window beside the Quick windows, so it is found through
        // the label inside it. Hidden windows are in this list too, hence the check that the
        // window is visible.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = top->findChild<QLabel*>(QStringLiteral("messageText")))
                if (top->isVisible() && label->text() == why) shown = top;
        return shown != nullptr;
    }, 10000)) << [] {
        // Evaluated only when the wait has failed: it lists the messages that are visible instead
        // of the expected one.
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = top->findChild<QLabel*>(QStringLiteral("messageText")))
                if (top->isVisible()) texts << label->text();
        return texts.join('|').toStdString();
    }();
    // The wait above does not end the case, so the window may be missing here; the contact list is
    // checked either way.
    if (shown) {
        EXPECT_TRUE(shown->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_untrusted_why.png")));
        shown->close();
    }
    // The contact list, empty without the chat server, says the same.
    QQuickItem* empty = PondrelTest::findItem(window->rootObject(), "contactListEmptyText");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(spinUntil([&] { return empty->isVisible() && empty->property("text").toString() == why; }, 5000))
        << empty->isVisible() << " " << empty->property("text").toString().toStdString();
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_untrusted_contact_list.png")));
    // The refusal must come before the login data is used: the password may not appear in the
    // program's log, nor Alice's full address in prosody's.
    EXPECT_FALSE(m_Log.contains(alicePassword.toStdString()));
    EXPECT_FALSE(m_Prosody.log().contains(alice + QStringLiteral("@localhost"))) << m_Prosody.log().toStdString();
}

// An account with chat alone: its sign-in fails, and the error box says it
// was the chat server's certificate, not the network.
TEST_F(XmppAccountTest, AChatOnlySignInRefusedForTheCertificateSaysWhy) {
    // Neither trusted nor with calls: chat is the account's only service, so its refusal makes the
    // whole sign-in fail, unlike in the case before.
    ASSERT_NO_FATAL_FAILURE(signInWithXmpp(false, QXmppPresence(), false, false));
    // Called directly and not through signIn(), which would end the case on the error that is
    // wanted here. The returned error only has to be present; its wording is checked in the
    // message window below.
    const QString error = PondrelTest::signInThroughLoginWindow(app(), m_Documents.url(QStringLiteral("/alice.json")),
                                                                alice, alicePassword);
    EXPECT_FALSE(error.isEmpty());
    const QString why = QStringLiteral(
        "Chat is unavailable: the chat server's certificate is not trusted, so the client did not "
        "sign in to it. If the problem persists contact your service provider.");
    QWidget* shown = nullptr;
    // Gives titles and texts of the visible messages for the failure report, so that a wrong
    // message can be told from a missing one.
    auto visibleTexts = [] {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = top->findChild<QLabel*>(QStringLiteral("messageText")))
                if (top->isVisible()) texts << top->windowTitle() + QStringLiteral(": ") + label->text();
        return texts.join('|').toStdString();
    };
    EXPECT_TRUE(spinUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = top->findChild<QLabel*>(QStringLiteral("messageText")))
                if (top->isVisible() && label->text() == why) shown = top;
        return shown != nullptr;
    }, 20000)) << visibleTexts();
    if (shown) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(shown->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_only_untrusted_sign_in.png")));
        shown->close();
    }
    EXPECT_FALSE(m_Log.contains(alicePassword.toStdString()));
    EXPECT_FALSE(m_Prosody.log().contains(alice + QStringLiteral("@localhost"))) << m_Prosody.log().toStdString();
}

// Follows presence in both directions through one session: Bob's busy state must reach the core,
// the contact list and its icon, then Alice's own choice must reach Bob's device. The console
// comes last and is tested with a stanza sent after it has opened.
TEST_F(XmppAccountTest, AnXmppAccountListsTheRosterAndOpensTheConsole) {
    QXmppPresence busy;
    busy.setAvailableStatusType(QXmppPresence::DND);
    busy.setStatusText(QStringLiteral("In a meeting"));
    ASSERT_NO_FATAL_FAILURE(signInWithXmpp(true, busy));
    QXmppClient& bobsDevice = m_BobsDevice;

    const QString bobJid = bob + QStringLiteral("@localhost");
    // Looks the contact up anew on each call instead of keeping a pointer. While the sign-in is
    // settling there may be no session, no contact or no presence data yet, and each of these
    // gives null, which the waits treat as not there yet.
    auto bobsPresence = [&]() -> Corlen::Presence::PresenceData* {
        Corlen::Sessions::SessionManagerBase* session = app().getClient()->getSession();
        const Corlen::Contacts::ContactPtr contact =
            session ? session->contactsManager()->getContactByJid(bobJid) : Corlen::Contacts::ContactPtr();
        return contact ? contact->getPresenceData() : nullptr;
    };
    // What the core logged of its XMPP service, for a failure.
    auto xmppLog = [&] {
        std::string lines;
        // Leaving out the first letter of "roster" matches it both with a capital and without.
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
    // The found row is stored by the condition itself, so the checks below use the very row that
    // ended the wait.
    ASSERT_TRUE(spinUntil([&] { return (bobsRow = PondrelTest::contactRowOf(window->rootObject(), bobJid)) != nullptr; }, 10000))
        << findItem(window->rootObject(), "contactListEmptyText")->property("text").toString().toStdString();
    EXPECT_EQ(bobsRow->property("secondLine").toString(), QStringLiteral("In a meeting"));
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, bobsRow, QStringLiteral("presence_busy.png")));
    // The first check reads the state the window keeps, the second what it draws; the banner may
    // take a moment to go, so only that one is waited for.
    EXPECT_FALSE(window->property("xmppError").toBool());
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::bannerTexts(window->rootObject()).isEmpty(); }))
        << PondrelTest::bannerTexts(window->rootObject()).join('|').toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_main_window.png")));

    // Bob's row is a contact of her list: its menu opens his card and
    // deletes him, and does not offer to add him again.
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    // The popups already open are noted before the click, so that waitForNew() can tell the row's
    // menu from them.
    const QList<QWindow*> before = PondrelTest::ShownPopup::shownPopups();
    PondrelTest::clickCentre(window, bobsRow);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                      bobsRow->mapToScene(QPointF(bobsRow->width() / 2, bobsRow->height() / 2)).toPoint());
    // The menu deletes itself once closed.
    QPointer<QWindow> menu = PondrelTest::ShownPopup::waitForNew(before);
    ASSERT_TRUE(menu);
    const QStringList entries = PondrelTest::ShownPopup::entries(menu);
    for (const char* entry : {"Chat", "Call", "View Profile", "Delete Contact"})
        EXPECT_TRUE(entries.contains(QLatin1String(entry))) << entry << ": " << entries.join('|').toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("Add Contact"))) << entries.join('|').toStdString();
    // Escape closes the menu without choosing an entry, so Bob is still a contact for the steps
    // that follow. The pointer turns null when the menu is deleted, and either that or a hidden
    // menu counts as closed.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !menu || !menu->isVisible(); }, 5000));

    // Alice sets herself busy from her own presence panel; Bob's device
    // hears it.
    QXmppPresence::AvailableStatusType alicesStatus = QXmppPresence::Online;
    QObject::connect(&bobsDevice, &QXmppClient::presenceReceived, &bobsDevice, [&](const QXmppPresence& presence) {
        // The sender's address ends in a resource that the case does not know, so only its
        // beginning is compared. The "@" belongs to the comparison: "ann@" does not match a sender
        // "anna@localhost", while "ann" alone would.
        if (presence.from().startsWith(alice + QLatin1Char('@'))) alicesStatus = presence.availableStatusType();
    });
    ASSERT_NO_FATAL_FAILURE(chooseBusyInTheOwnPresencePanel(window));
    EXPECT_TRUE(spinUntil([&] { return alicesStatus == QXmppPresence::DND; }, 20000)) << xmppLog();

    // The support chord, typed in the main window.
    ASSERT_TRUE(PondrelTest::activateWindow(window));
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QML::XmppDebugConsole* console = nullptr;
    // The console is a window of its own, so it is searched for by type among the application's
    // top-level windows, and taken only once it is visible.
    ASSERT_TRUE(spinUntil([&] {
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (auto* found = qobject_cast<QML::XmppDebugConsole*>(shown))
                if (found->isVisible()) console = found;
        return console != nullptr;
    }, 10000));
    // The console must be ready before Bob's next stanza is sent, as that stanza is the one looked
    // for in its rows.
    ASSERT_TRUE(console->isReady());
    // Bob steps away: the console shows the stanza.
    QXmppPresence away;
    away.setAvailableStatusType(QXmppPresence::Away);
    bobsDevice.setClientPresence(away);
    ASSERT_TRUE(spinUntil([&] { return !PondrelTest::consoleRows(*console).filter(QStringLiteral("<presence")).isEmpty(); }, 20000));
    // The same stanza must have reached the contact too: the console only shows the traffic and
    // does not take it away from the presence handling.
    EXPECT_TRUE(spinUntil([&] { return bobsPresence()->internalPresence() == Corlen::Presence::AwayState; }, 20000));
    // Each row is checked for both passwords, so neither account's login data may show up in any
    // stanza listed.
    for (const QString& row : PondrelTest::consoleRows(*console)) {
        EXPECT_FALSE(row.contains(alicePassword)) << row.toStdString();
        EXPECT_FALSE(row.contains(bobPassword)) << row.toStdString();
    }
    // A window has to be exposed before it has drawn anything worth saving.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(console));
    EXPECT_TRUE(console->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/xmpp_console.png")));
    bobsDevice.disconnectFromServer();
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The contact-list row showing that name (its plain text), or null.
QQuickItem* contactRowNamed(QQuickItem* root, const QString& name) {
    // Hidden rows are passed over, so a person whose row exists but is not shown counts as
    // missing. The name must match exactly. Callers ask again instead of keeping the row for long,
    // as the list may replace its rows when the search changes.
    for (QQuickItem* row : PondrelTest::itemsNamed(root, "contactRow"))
        if (row->isVisible() && row->property("plainName").toString() == name) return row;
    return nullptr;
}

// The names of the shown contact-list rows, for a failure.
std::string shownRows(QQuickItem* root) {
    QStringList names;
    for (QQuickItem* shown : PondrelTest::itemsNamed(root, "contactRow"))
        if (shown->isVisible()) names << shown->property("plainName").toString();
    return names.join(QStringLiteral(", ")).toStdString();
}

// Holds the process stopped (SIGSTOP) while it lives, so that it takes
// connections and answers none; lets it go on when it goes.
class ProcessPause {
public:
    // A pid of 0 stands for "nothing held". Zero and negative numbers are mapped to it because
    // kill() takes them as process groups: kill(0, SIGSTOP) would stop the test's own group. If
    // the signal cannot be sent, the pid is also set to 0, so held() is false and the destructor
    // sends nothing.
    explicit ProcessPause(qint64 pid) : m_Pid(pid > 0 ? pid_t(pid) : 0) {
        if (m_Pid && ::kill(m_Pid, SIGSTOP) != 0) m_Pid = 0;
    }
    ~ProcessPause() {
        if (m_Pid) ::kill(m_Pid, SIGCONT);
    }
    // A copy would send SIGCONT when it ends and let the process go on while the first object
    // still counts it as held.
    ProcessPause(const ProcessPause&) = delete;
    ProcessPause& operator=(const ProcessPause&) = delete;
    bool held() const { return m_Pid != 0; }

private:
    pid_t m_Pid;
};

// Alice's account with SIP and the sample people's directory.
class DirectorySearchTest : public DmSignInTest {
protected:
    // bindDn: as the document names it, %u the typed user, %4 the base;
    // xmppPort: the XMPP server on loopback the account also uses, if any.
    void signInWithTheDirectory(const QString& bindDn = QStringLiteral("uid=%u,%4"), quint16 xmppPort = 0) {
        // Starts the directory, the program and the document server, then signs in as the first
        // SIP user. The directory must run before the document is written, because the document
        // names its URL.
        ASSERT_TRUE(m_Kamailio.state.loaded);
        const QString alice = QString::fromStdString(m_Kamailio.state.users.at(0).first);
        const QString password = QString::fromStdString(m_Kamailio.state.users.at(0).second);
        // The SIP users are put into the directory beside the sample people, with the same names
        // and passwords. So the name and password typed at the sign-in also fit the directory's
        // login, and Bob can be found by a search.
        QList<QPair<QString, QString>> users;
        for (const auto& user : m_Kamailio.state.users)
            users.append({QString::fromStdString(user.first), QString::fromStdString(user.second)});
        m_Slapd.setPeople(LocalService::directoryLdif(users, QStringLiteral("localhost")));
        ASSERT_TRUE(m_Slapd.start(m_Folder.path())) << m_Slapd.error().toStdString();
        ASSERT_TRUE(xmppPort ? startWithStyle() : start());
        ASSERT_TRUE(m_Documents.listen());
        // Its port is filled in here, before the pieces are joined. An open %1 would otherwise be
        // taken by the SIP port further down. As with the SIP part, the comma belongs to the text,
        // so an empty one leaves the document valid.
        const QString xmpp =
            xmppPort ? QStringLiteral(R"("xmpp": {"server": "127.0.0.1", "port": %1, "domain": "localhost"},)")
                           .arg(xmppPort)
                     : QString();
        // The place marks are filled over the joined text: first %1 with the SIP port, then %2, %3
        // and %4 with the domain, the directory's URL and the base. A %4 in bindDn is filled in
        // the same pass, while %u is not a numbered mark and stays. So "uid=%u,%4" reaches the
        // program as "uid=%u," followed by the base.
        m_Documents.serve(QStringLiteral("/alice.json"),
                          (QStringLiteral(R"({"version": 1, "services": {)"
                                          R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)") +
                           xmpp + QStringLiteral(R"("directory": {"uri": "%3", "base": "%4", "bindDn": ")") +
                           bindDn + QStringLiteral(R"("}}})"))
                              .arg(m_Kamailio.state.sipPort)
                              .arg(QString::fromStdString(m_Kamailio.state.domain), m_Slapd.url(),
                                   QLatin1String(TestSupport::Slapd::kPeopleDn))
                              .toUtf8());
        Corlen::SipService::Timings timings;
        timings.t1Ms = 50;
        app().getClient()->setSipTimings(timings);
        app().getClient()->setSipLocalPort(ports.first());
        ASSERT_NO_FATAL_FAILURE(
            signIn(m_Documents.url(QStringLiteral("/alice.json")), alice.toStdString(), password.toStdString()));
    }

    // Right-clicks the row and answers the entry of its pop-up menu with
    // that text (without "&"), null when the menu has none.
    QAction* menuEntryOf(QQuickItem* row, const QString& text) {
        // The menu is kept in m_Menu because triggering an entry's action does not close it;
        // callers close it themselves. Each call replaces the menu of the call before.
        m_Menu = PondrelTest::ShownPopup::rightClickMenu(app().getMainWindow(), row);
        return PondrelTest::ShownPopup::entryOf(m_Menu, text);
    }

    // Types the text into the main window's search field and waits for the
    // row of that name.
    QQuickItem* searchFor(const QString& text, const QString& name) {
        // The checks are EXPECTs because the function returns a value; a failure is recorded and
        // the result is null, so callers must assert on it. The row is looked up once more at the
        // end, so that the answer is a row shown at that moment.
        QML::MainWindow* window = app().getMainWindow();
        QQuickItem* field = findItem(window->rootObject(), "searchField");
        EXPECT_TRUE(field);
        if (!field) return nullptr;
        EXPECT_TRUE(PondrelTest::typeText(window, field, text));
        EXPECT_TRUE(spinUntil([&] { return contactRowNamed(window->rootObject(), name) != nullptr; }, 20000))
            << "rows: " << shownRows(window->rootObject());
        return contactRowNamed(window->rootObject(), name);
    }

    Interop::OwnKamailio m_Kamailio{"sip_service.cfg"};
    QPointer<QMenu> m_Menu;  // the last pop-up menuEntryOf() opened
    // Declared before m_Slapd, which works in it: members are destroyed in reverse order, so the
    // server object goes while its folder still exists.
    QTemporaryDir m_Folder;
    TestSupport::Slapd m_Slapd;
    TestSupport::DocumentServer m_Documents;
};


// The plain path of a search: text typed into the field reaches the directory, and the person
// comes back as a row whose contact is marked as a search result. The mail address and phone
// number show that the entry's attributes arrived, not just its name.
TEST_F(DirectorySearchTest, TypingANameListsThePersonFromTheDirectory) {
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    QML::MainWindow* window = app().getMainWindow();
    QQuickItem* row = searchFor(QStringLiteral("Grace"), QStringLiteral("Grace Hill"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("secondLine").toString(), QString());
    auto* contact = row->property("contact").value<Corlen::Contacts::IContact*>();
    ASSERT_TRUE(contact);
    EXPECT_TRUE(contact->isSearchResult());
    EXPECT_EQ(contact->property("email").toString(), QStringLiteral("grace.hill@example.test"));
    EXPECT_EQ(contact->property("workPhone").toString(), QStringLiteral("+61 2 5550 0104"));
    // The row may exist before it has been laid out; the picture waits until it has a height and
    // lies within the list.
    EXPECT_TRUE(spinUntil([&] { return row->isVisible() && row->height() > 0 && row->y() >= 0; }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_search_result.png")));
}

// The Directory view loads the account's whole directory: its people are
// listed, and the search field, which waits while it loads, is enabled.
TEST_F(DirectorySearchTest, TheDirectoryViewListsTheDirectorysPeopleAndEnablesItsSearchField) {
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    QML::MainWindow* window = app().getMainWindow();
    QQuickItem* directory = PondrelTest::leftPaneButton(window, Models::LeftPaneButtonsModel::DirectoryButton);
    ASSERT_TRUE(directory);
    PondrelTest::clickCentre(window, directory);
    QQuickItem* field = findItem(window->rootObject(), "searchField");
    ASSERT_TRUE(field);
    // Two of the sample people are looked for by name first, each with its own wait, so a failure
    // says who is missing before the total is compared.
    for (const QString& name : {QStringLiteral("Ann Example"), QStringLiteral("Ben Sample")})
        EXPECT_TRUE(spinUntil([&] { return contactRowNamed(window->rootObject(), name) != nullptr; }, 20000))
            << name.toStdString() << " is not listed; rows: " << shownRows(window->rootObject());
    auto* ann = contactRowNamed(window->rootObject(), QStringLiteral("Ann Example"));
    ASSERT_TRUE(ann);
    auto* contact = ann->property("contact").value<Corlen::Contacts::IContact*>();
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->property("email").toString(), QStringLiteral("ann@example.test"));
    EXPECT_TRUE(spinUntil([&] { return field->isEnabled(); }, 20000));
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Search and Dial"));
    // The directory holds the sample people and one entry for each SIP user, as
    // signInWithTheDirectory() built it. With six sample people and two users, for instance, the
    // list must have eight rows.
    const int people = LocalService::directoryPeople().size() + int(m_Kamailio.state.users.size());
    // Every person of the directory is a row of the list.
    QQuickItem* list = findItem(window->rootObject(), "contactListView");
    ASSERT_TRUE(list);
    // The list's own count is compared, not the number of row items: a list view creates items
    // only for the rows in or near its visible part.
    EXPECT_TRUE(spinUntil([&] { return list->property("count").toInt() == people; }))
        << list->property("count").toInt() << " rows for " << people << " people";
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_view_people.png")));
}

// Follows one person through two states: first a search result that belongs to the directory, then
// a contact of the user. The name is the same in both, so isSearchResult() is what tells them
// apart.
TEST_F(DirectorySearchTest, TheDownKeySelectsAResultWhichAddContactKeepsInTheContacts) {
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    QML::MainWindow* window = app().getMainWindow();
    const QString name = QStringLiteral("Grace Hill");
    ASSERT_TRUE(searchFor(QStringLiteral("Grace"), name));
    // From the search field, as the user steps into the results.
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Down);
    // The row is looked up on each poll, since the list may rebuild it while the selection moves.
    ASSERT_TRUE(spinUntil([&] {
        QQuickItem* row = contactRowNamed(window->rootObject(), name);
        return row && row->property("selected").toBool();
    })) << "rows: " << shownRows(window->rootObject());
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_selected.png")));

    // The row's pop-up menu offers adding it.
    QAction* add = menuEntryOf(contactRowNamed(window->rootObject(), name), QStringLiteral("Add Contact"));
    ASSERT_TRUE(m_Menu);
    // The entries are compared as a whole and in order, so an additional entry such as "Chat"
    // fails the case as surely as a missing one.
    QStringList offered;
    for (QAction* action : m_Menu->actions())
        if (!action->isSeparator()) offered << action->text();
    // Without an IM address in the directory there is no one to chat with.
    EXPECT_EQ(offered, QStringList({QStringLiteral("Call"), QStringLiteral("Call from Phone"),
                                    QStringLiteral("Video Call"), QStringLiteral("Add Contact"),
                                    QStringLiteral("View Profile")}));
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(m_Menu->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_menu.png")));
    // Triggering the action does what a click on it would, but leaves the menu open, so it is
    // closed by hand before the main window is used again.
    add->trigger();
    m_Menu->close();

    // With the field empty the list shows the user's contacts again: the
    // person is one of them, with what the directory knew.
    QQuickItem* clear = findItem(window->rootObject(), "searchClearButton");
    ASSERT_TRUE(clear && clear->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
    // Finding the name is not enough here, because the row of the search may still be shown. The
    // wait ends only when the row's contact is no longer a search result.
    ASSERT_TRUE(spinUntil([&] {
        QQuickItem* listed = contactRowNamed(window->rootObject(), name);
        auto* contact = listed ? listed->property("contact").value<Corlen::Contacts::IContact*>() : nullptr;
        return contact && !contact->isSearchResult();
    }, 10000)) << "rows: " << shownRows(window->rootObject());
    auto* contact =
        contactRowNamed(window->rootObject(), name)->property("contact").value<Corlen::Contacts::IContact*>();
    // The mail address and phone number were never typed in; they can only have been taken over
    // from the directory's entry.
    EXPECT_EQ(contact->property("email").toString(), QStringLiteral("grace.hill@example.test"));
    EXPECT_EQ(contact->property("workPhone").toString(), QStringLiteral("+61 2 5550 0104"));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_added.png")));
}

TEST_F(DirectorySearchTest, ADirectoryThatRefusesTheLoginShowsItsErrorAboveTheList) {
    // The bind name has no %u, so the typed user plays no part: the directory is asked to accept
    // "nobody" below the base, and refuses. The program's own sign-in must still succeed, which
    // signIn() asserts.
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory(QStringLiteral("uid=nobody,%4")));
    QML::MainWindow* window = app().getMainWindow();
    QQuickItem* field = findItem(window->rootObject(), "searchField");
    ASSERT_TRUE(field);
    // Typed directly and not with searchFor(), which would wait for a result and record a failure
    // when none comes.
    ASSERT_TRUE(PondrelTest::typeText(window, field, QStringLiteral("Grace")));
    auto bannerTexts = [&] { return PondrelTest::bannerTexts(window->rootObject()); };
    ASSERT_TRUE(spinUntil([&] { return bannerTexts().contains(QStringLiteral("Corporate Directory (LDAP) Error")); },
                          20000))
        << bannerTexts().join(QStringLiteral(", ")).toStdString();
    // The title could be present in a banner that is folded away; a height above 0 shows that it
    // takes up room above the list.
    EXPECT_GT(findItem(window->rootObject(), "errorBanner")->height(), 0);
    // The window still answers: the local search and the field go on.
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(contactRowNamed(window->rootObject(), QStringLiteral("Grace Hill")), nullptr);
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_error_banner.png")));
}

// A paused directory does not answer in time: the banner shows; once it
// answers again the next search lists its people and the banner goes.
TEST_F(DirectorySearchTest, TheErrorBannerGoesWhenTheDirectoryAnswersAgain) {
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    QML::MainWindow* window = app().getMainWindow();
    auto bannerTexts = [&] { return PondrelTest::bannerTexts(window->rootObject()); };
    const QString title = QStringLiteral("Corporate Directory (LDAP) Error");
    {
        // The pause lasts to the end of this block, where the destructor lets the directory go on.
        // The steps inside need the silent directory and those after the block need it answering,
        // so neither may be moved across the brace.
        const ProcessPause paused(m_Slapd.pid());
        // Without this check a failed signal would leave the directory answering, and the wait for
        // the banner would fail for no visible reason.
        ASSERT_TRUE(paused.held());
        QQuickItem* field = findItem(window->rootObject(), "searchField");
        ASSERT_TRUE(field);
        ASSERT_TRUE(PondrelTest::typeText(window, field, QStringLiteral("Grace")));
        // Longer than the other waits, because the program first has to give up on a directory
        // that takes the connection and says nothing.
        ASSERT_TRUE(spinUntil([&] { return bannerTexts().contains(title); }, 30000))
            << bannerTexts().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(contactRowNamed(window->rootObject(), QStringLiteral("Grace Hill")), nullptr);
    }
    // The field still holds "Grace". It is emptied first, so that typing the same word is a new
    // search and not an unchanged text.
    QQuickItem* clear = findItem(window->rootObject(), "searchClearButton");
    ASSERT_TRUE(clear && clear->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
    ASSERT_TRUE(searchFor(QStringLiteral("Grace"), QStringLiteral("Grace Hill")));
    // The banner is checked after the result has been listed: it is the answered search that
    // should take the error away.
    EXPECT_TRUE(spinUntil([&] { return !bannerTexts().contains(title); }, 10000))
        << bannerTexts().join(QStringLiteral(", ")).toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_error_cleared.png")));
}

// Alice finds Bob in the directory and calls him from the result: his
// phone (baresip, answering by itself, signed in as bob) takes the call.
TEST_F(DirectorySearchTest, AliceFindsBobAndCallsHimFromTheResult) {
    using Corlen::MediaEngine::CallBasePtr;
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    TestSupport::PeerProcess baresip("baresip");
    // The number is the index into kamailio's users: the phone signs in as the second user, the
    // same one whose name is read into bob below.
    ASSERT_TRUE(Interop::startBaresipAccount(baresip, m_Kamailio.state, 1));
    // No sound card on the suite's display.
    app().getClient()->sipSession()->calls()->audioEngine().setEndpoints(
        std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));
    const QString bob = QString::fromStdString(m_Kamailio.state.users.at(1).first);

    QQuickItem* row = searchFor(QStringLiteral("Bob"), QStringLiteral("Bob Local"));
    ASSERT_TRUE(row);
    auto* contact = row->property("contact").value<Corlen::Contacts::IContact*>();
    ASSERT_TRUE(contact && contact->isSearchResult());
    // Bob's work phone in the directory is his SIP user name, so calling the number from the
    // result reaches the phone started above.
    EXPECT_EQ(contact->property("workPhone").toString(), bob);
    QAction* call = menuEntryOf(row, QStringLiteral("Call"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(call->isEnabled());
    call->trigger();
    m_Menu->close();

    // The function collects kamailio's log and the phone's output when it is called, so a report
    // covers what happened up to that moment.
    const PondrelTest::PlacedCall answered = PondrelTest::waitForAnsweredCall(
        app(), [&] { return m_Kamailio.state.logTail() + baresip.report().toStdString(); });
    ASSERT_TRUE(answered.call);
    const QPointer<QML::CommunicationsWindow>& shown = answered.window;
    // The call may be deleted once it has ended. The guarded pointer then turns null, and the wait
    // at the end takes that for an ended call too.
    QPointer<CallBasePtr> placed = answered.call;
    // The title may name Bob by the directory's name or by his number; either shows that the
    // window belongs to this call.
    EXPECT_TRUE(shown->title().contains(QStringLiteral("Bob")) || shown->title().contains(bob))
        << qPrintable(shown->title());
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(shown->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_call.png")));
    placed->close();
    EXPECT_TRUE(spinUntil([&] { return !placed || placed->getCallState() == CallBasePtr::Ended; }, 10000));
}

// Alice finds Bob in the directory, whose entry holds his XMPP address,
// and chats with him from the result: his program shows her message.
TEST_F(DirectorySearchTest, AliceFindsBobAndChatsWithHimFromTheResult) {
    // Checked here already, as the users are read before signInWithTheDirectory() makes the same
    // check.
    ASSERT_TRUE(m_Kamailio.state.loaded);
    // The chat server gets the same names and passwords as the SIP server, so one typed password
    // signs Alice in to the calls, the directory and the chat.
    QMap<QString, QString> passwords;
    for (const auto& user : m_Kamailio.state.users)
        passwords.insert(QString::fromStdString(user.first), QString::fromStdString(user.second));
    const QString bob = QString::fromStdString(m_Kamailio.state.users.at(1).first);
    // Started before the sign-in, because Alice's document must name its port. start() answers
    // with a text that is empty when all went well.
    PondrelTest::SecureProsody xmpp;
    const QString failure = xmpp.start(passwords);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory(QStringLiteral("uid=%u,%4"), xmpp.prosody().port()));
    // Bob's document is added to the document server that is already running for Alice, and his
    // program then signs in through it with his own name and password.
    m_Documents.serve(QStringLiteral("/bob.json"), xmpp.document());
    PondrelTest::PeerProgram bobsProgram;
    ASSERT_TRUE(bobsProgram.start(m_Documents.url(QStringLiteral("/bob.json")), bob, passwords.value(bob),
                                  xmpp.caPath()))
        << bobsProgram.transcript().toStdString();

    QQuickItem* row = searchFor(QStringLiteral("Bob"), QStringLiteral("Bob Local"));
    ASSERT_TRUE(row);
    auto* contact = row->property("contact").value<Corlen::Contacts::IContact*>();
    ASSERT_TRUE(contact && contact->isSearchResult());
    // The address consists of the SIP user name and the domain given to directoryLdif(). It has to
    // be the one Bob's program signs in with, or the message would go to nobody.
    EXPECT_EQ(contact->getJid(), bob + QStringLiteral("@localhost"));
    QAction* chat = menuEntryOf(row, QStringLiteral("Chat"));
    ASSERT_TRUE(chat);
    // The entry may still be disabled when the menu opens, so it is waited for before it is
    // triggered.
    ASSERT_TRUE(spinUntil([chat] { return chat->isEnabled(); }));
    chat->trigger();
    m_Menu->close();

    const PondrelTest::OpenChat opened = PondrelTest::waitForOpenChat();
    QML::CommunicationsWindow* window = opened.window;
    QQuickItem* input = opened.input;
    ASSERT_TRUE(input) << "no chat window with an open message field";
    ASSERT_TRUE(PondrelTest::typeText(window, input, QStringLiteral("Hello from the directory")));
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    // The field is emptied once the message has been taken for sending, so this tells a Return
    // that sent it from one that was ignored.
    EXPECT_TRUE(spinUntil([&] { return input->property("text").toString().isEmpty(); }));

    // Both sides are needed: the empty field above speaks only for Alice's program, while these
    // two commands ask Bob's program for the notification and then for the message itself.
    ASSERT_TRUE(bobsProgram.run(QStringLiteral("toast Hello from the directory")))
        << bobsProgram.transcript().toStdString();
    ASSERT_TRUE(bobsProgram.run(QStringLiteral("shows Hello from the directory")))
        << bobsProgram.transcript().toStdString();
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_chat.png")));
    EXPECT_TRUE(bobsProgram.quit()) << bobsProgram.transcript().toStdString();
    ASSERT_NO_FATAL_FAILURE(signOut());
}

// The card is opened from the search result, without adding the person first, so what it shows can
// only come from the directory's entry.
TEST_F(DirectorySearchTest, AResultsCardShowsWhatTheDirectoryKnows) {
    ASSERT_NO_FATAL_FAILURE(signInWithTheDirectory());
    QQuickItem* row = searchFor(QStringLiteral("Grace"), QStringLiteral("Grace Hill"));
    ASSERT_TRUE(row);
    QAction* profile = menuEntryOf(row, QStringLiteral("View Profile"));
    ASSERT_TRUE(profile);
    profile->trigger();
    m_Menu->close();
    QML::ContactCard* card = PondrelTest::waitForShownCard();
    ASSERT_TRUE(card);
    // The card's rows by label, as shown.
    QMap<QString, QString> shown;
    // The map is built anew on each poll, so that a field which was visible only for a moment does
    // not stay in it. The mail address serves as the sign that the card is filled; the other
    // fields are read from the same round.
    ASSERT_TRUE(spinUntil([&] {
        shown.clear();
        for (QQuickItem* field : PondrelTest::itemsNamed(card->contentItem(), "contactCardField"))
            if (field->isVisible())
                shown.insert(findItem(field, "fieldName")->property("text").toString(),
                             findItem(field, "fieldText")->property("text").toString());
        return shown.contains(QStringLiteral("Email Address"));
    })) << QStringList(shown.keys()).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("Email Address")), QStringLiteral("grace.hill@example.test"));
    EXPECT_EQ(shown.value(QStringLiteral("First Name")), QStringLiteral("Grace"));
    EXPECT_EQ(shown.value(QStringLiteral("Last Name")), QStringLiteral("Hill"));
    EXPECT_EQ(shown.value(QStringLiteral("Work Phone")), QStringLiteral("+61 2 5550 0104"));
    EXPECT_EQ(shown.value(QStringLiteral("City")), QStringLiteral("Sydney"));
    EXPECT_TRUE(card->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/directory_result_card.png")));
}

// A contact added with an IM address through New Contact is asked for its
// presence: the other user's device hears the request.
TEST_F(XmppAccountTest, AContactAddedWithAnImAddressAsksForItsPresence) {
    // Neither has the other in the roster at first, so a request that reaches Bob's device must
    // come from the contact added below.
    ASSERT_NO_FATAL_FAILURE(signInWithXmpp(false, QXmppPresence()));
    QStringList asked;
    // Listens on Bob's device and not in Alice's program: what counts is that the request went
    // through the server. It is connected before the contact is added, so that the request cannot
    // be missed.
    QObject::connect(m_BobsDevice.findExtension<QXmppRosterManager>(), &QXmppRosterManager::subscriptionReceived,
                     &m_BobsDevice, [&](const QString& from) { asked << from; });
    const QString bobJid = bob + QStringLiteral("@localhost");
    // Contacts > New Contact from the menu.
    app().getMenuActionProvider()->getAction(Providers::MenuAddContact)->trigger();
    ASSERT_NO_FATAL_FAILURE(PondrelTest::fillAndAdd(
        PondrelTest::waitForShownCard(), {{QStringLiteral("First Name"), QStringLiteral("Bob")},
                                          {QStringLiteral("Display Name"), QStringLiteral("Bob Xmpp")},
                                          {QStringLiteral("IM Address"), bobJid}}));
    ASSERT_TRUE(spinUntil([&] { return !asked.isEmpty(); }, 20000)) << [&] {
        std::string lines;
        for (const std::string& line : m_Log.messages())
            if (line.find("oster") != std::string::npos || line.find("ontact") != std::string::npos) lines += line + "\n";
        return lines;
    }();
    // Comparing the whole list also checks the number: exactly one request, and from Alice's
    // address without a resource.
    EXPECT_EQ(asked, QStringList{alice + QStringLiteral("@localhost")});
    // Alice's roster on the server names him as she typed him.
    Corlen::Sessions::SessionManagerBase* session = app().getClient()->getSession();
    ASSERT_TRUE(session);
    // The contact is looked up by its address, so the display name compared below belongs to the
    // person that was asked and not to another row of the same name.
    const Corlen::Contacts::ContactPtr contact = session->contactsManager()->getContactByJid(bobJid);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->getDisplayName(), QStringLiteral("Bob Xmpp"));
    m_BobsDevice.disconnectFromServer();
    ASSERT_NO_FATAL_FAILURE(signOut());
}

}  // namespace
