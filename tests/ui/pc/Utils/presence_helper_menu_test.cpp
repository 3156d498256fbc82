// The availability menu and the publishing of the own location.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>
#include <memory>

#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Dialogs/location_publish.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/presence_helper.h"

namespace {

using Corlen::Utils::Location::Info;
using Utils::Menu::MenuItem;
using Utils::PresenceHelper;

// Both store() and stored() prepend this, so tests name only the last part of a key.
const QString kPrefix = QStringLiteral("presence/location_publish/");

// Prefixes every text it is asked for with "T:".
class PrefixTranslator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    // A QTranslator without loaded data counts as empty, and installing an empty one sends no
    // language change; this override makes the installation take effect.
    bool isEmpty() const override { return false; }
};

// Separators become "|", so one list comparison checks texts, order and separator positions
// together.
QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Leaves the description empty, so a test can tell this place from one given by hand, which has a
// description and no city.
Info platformLocation(const QString& address = QStringLiteral("198.51.100.7")) {
    Info info;
    info.ipAddress = address;
    info.timeZone = QStringLiteral("+00:00");
    info.city = QStringLiteral("London");
    info.country = QStringLiteral("United Kingdom");
    return info;
}

class PresenceHelperTest : public ::testing::Test {
protected:
    // The settings path is set before the helper is built, so whatever the helper reads or writes
    // goes to this test's own folder. The GUI application must also come first, because the helper
    // creates menus and a dialog.
    PresenceHelperTest() {
        TestSupport::EnsureGuiApplication();
        Corlen::Settings::setPath(Corlen::Settings::User, m_Folder.path());
        helper = std::make_unique<PresenceHelper>(&presence, nullptr);
    }
    // The helper works on a pointer to presence, so it is destroyed while presence and the spies
    // are still alive.
    ~PresenceHelperTest() override { helper.reset(); }

    // Asks the model again on each call, so an entry added later, such as the rules entry, shows
    // up without refreshing anything.
    QList<MenuItem*> entries() const { return helper->getMenu()->getCreateMenuModel(false)->getItems(); }
    QStringList entryTexts() const {
        QStringList texts;
        for (MenuItem* item : entries()) texts << (item->isSeparator() ? QStringLiteral("|") : item->getText());
        return texts;
    }
    // Finds the dialog among the application's top-level widgets, which include hidden ones; a
    // result therefore doesn't mean that it is on screen. It returns the first match, so it
    // identifies the helper's dialog only while a single helper is alive.
    static Dialogs::LocationPublish* dialog() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialogs::LocationPublish*>(widget)) return found;
        return nullptr;
    }
    static void store(const char* key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::User).setValue(kPrefix + QLatin1String(key), value);
    }
    static QVariant stored(const char* key) {
        return Corlen::Settings(Corlen::Settings::User).value(kPrefix + QLatin1String(key));
    }
    // The two location slots are the application's to connect, by name.
    void platformSends(const Info& info) {
        // The call by name fails if the slot or its argument type is renamed, and the assertion
        // reports that. On the same thread the slot runs directly, so callers can check its
        // effects straight away. A failed assertion leaves only this function, not the calling
        // test.
        ASSERT_TRUE(QMetaObject::invokeMethod(helper.get(), "cbSoapActionLocationReceived",
                                              Q_ARG(Corlen::Utils::Location::Info, info)));
    }
    void xmppSends(const Info& info) {
        ASSERT_TRUE(QMetaObject::invokeMethod(helper.get(), "cbXmppLocationReceived",
                                              Q_ARG(Corlen::Utils::Location::Info, info)));
    }

    QTemporaryDir m_Folder;
    Corlen::Presence::PresenceData presence;
    // What the services publishing the own state and location follow.
    QSignalSpy presenceChanges{&presence, &Corlen::Presence::PresenceData::internalPresenceChanged};
    // Counts announcements, not differing values, so tests compare the count before and after a
    // step.
    QSignalSpy locationPublications{&presence, &Corlen::Presence::PresenceData::locationInfoChanged};
    std::unique_ptr<PresenceHelper> helper;
};

TEST_F(PresenceHelperTest, TheMenuOffersTheFourManualStates) {
    EXPECT_EQ(helper->getMenu()->getText(), QStringLiteral("&Availability"));
    EXPECT_EQ(entryTexts(), (QStringList{"Available", "Away", "Busy", "Offline"}));
    // The state is the number an entry carries as its data and the one presence must hold after a
    // click: the third row has 19, which is checked again below.
    const struct {
        int state;
        const char* icon;
        Utils::KeyboardShortcuts::Shortcut shortcut;
    } expected[] = {
        {12, "/presence/presence_present.png", Utils::KeyboardShortcuts::sPresenceAvailable},
        {7, "/presence/presence_away.png", Utils::KeyboardShortcuts::sPresenceAway},
        {19, "/presence/presence_busy.png", Utils::KeyboardShortcuts::sPresenceBusy},
        {2, "/presence/presence_inactive.png", Utils::KeyboardShortcuts::sPresenceOffline},
    };
    // Stops the test here if the count differs, since at(i) below needs four entries.
    ASSERT_EQ(entries().size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        MenuItem* item = entries().at(i);
        EXPECT_EQ(item->getData().toInt(), expected[i].state);
        EXPECT_EQ(item->getIconSource(), QString::fromLatin1(expected[i].icon));
        EXPECT_EQ(item->getShortcut(true), Utils::KeyboardShortcuts::getShortcut(expected[i].shortcut));
        EXPECT_FALSE(item->isCheckable());
    }

    entries().at(2)->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([this] { return presenceChanges.count() > 0; }));
    // The wait above ends at the first change; spinning on shows that one click doesn't cause a
    // second.
    TestSupport::spinFor(20);
    EXPECT_EQ(presenceChanges.count(), 1);
    EXPECT_EQ(presence.internalPresence(), 19);
    EXPECT_TRUE(presence.isPresenceManual());
}

TEST_F(PresenceHelperTest, TheVoterEnablesTheEntriesAndNeverHidesThem) {
    helper->setAvailabilityMenuEnabled(false);
    for (MenuItem* item : entries()) {
        EXPECT_FALSE(item->isEnabled());
        // Disabling must leave the entries in view, so both properties are checked while the menu
        // is off.
        EXPECT_TRUE(item->isVisible());
    }
    helper->setAvailabilityMenuEnabled(true);
    for (MenuItem* item : entries()) EXPECT_TRUE(item->isEnabled());
}

TEST_F(PresenceHelperTest, BothMenusFollowTheItemsAndGoWithTheHelper) {
    // QPointer turns null when its menu is deleted, which is how the end of the test observes that
    // both menus went with the helper.
    QPointer<QMenu> own = helper->getAvailabilityMenu();
    QPointer<QMenu> mirror = helper->createAvailabilityMenu();
    ASSERT_TRUE(own && mirror);
    EXPECT_NE(own, mirror);
    for (QMenu* menu : {own.data(), mirror.data()})
        EXPECT_EQ(actionTexts(menu), (QStringList{"Available", "Away", "Busy", "Offline"}));

    helper->createConfigureAction();
    for (QMenu* menu : {own.data(), mirror.data()}) {
        // The widgets may catch up with the model only after events run, so wait for six actions:
        // four states, one separator and the rules entry.
        ASSERT_TRUE(TestSupport::spinUntil([menu] { return menu->actions().size() == 6; }));
        EXPECT_EQ(actionTexts(menu), (QStringList{"Available", "Away", "Busy", "Offline", "|", "Availability Rules"}));
    }
    helper.reset();
    // Carries out any deletion requested through deleteLater(), which would otherwise wait for an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own.isNull());
    EXPECT_TRUE(mirror.isNull());
}

TEST_F(PresenceHelperTest, TheConfigureEntryComesOnceAndOpensTheRules) {
    // The spy stores arguments as QVariant, so both types must be registered before it is created
    // or the values could not be read back.
    qRegisterMetaType<Utils::SessionStateWatcherEnabler::Type>();
    qRegisterMetaType<MenuItem*>();
    QSignalSpy connectItem(helper.get(), &PresenceHelper::connectItem);
    QSignalSpy configure(helper.get(), &PresenceHelper::configureActionTriggered);
    helper->createConfigureAction();
    // The repeated call must add no second separator or entry and emit no second connectItem.
    helper->createConfigureAction();
    EXPECT_EQ(entryTexts(), (QStringList{"Available", "Away", "Busy", "Offline", "|", "Availability Rules"}));
    ASSERT_EQ(connectItem.count(), 1);
    EXPECT_EQ(connectItem.first().at(0).value<Utils::SessionStateWatcherEnabler::Type>(),
              Utils::SessionStateWatcherEnabler::XmppSubSession);
    EXPECT_EQ(connectItem.first().at(1).value<MenuItem*>(), entries().last());

    entries().last()->trigger();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return configure.count() == 1; }));
    // The rules entry shares the menu with the states but must not be taken for a choice of
    // presence.
    EXPECT_EQ(presenceChanges.count(), 0);
}

TEST_F(PresenceHelperTest, ALanguageChangeRenamesEveryEntry) {
    helper->createConfigureAction();
    PrefixTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const bool renamed = TestSupport::spinUntil(
        [this] { return helper->getMenu()->getText() == QStringLiteral("T:&Availability"); });
    // Read while the translator is still installed, because removing it is another language change
    // that would bring the plain texts back. The assertion waits until after the removal.
    QStringList texts = entryTexts();
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(texts, (QStringList{"T:Available", "T:Away", "T:Busy", "T:Offline", "|", "T:Availability Rules"}));
}

TEST_F(PresenceHelperTest, ThePlatformLocationByWhatTheUserAnsweredBefore) {
    // Each row gives the stored answers and what one platform location then causes. With only
    // "accepted" stored there is no last address, so the incoming one counts as new: the dialog
    // opens and nothing is published or remembered yet. Adding "dontAskAgain" publishes London
    // without asking. A refusal publishes an empty location instead, and the address isn't
    // remembered.
    const struct {
        const char* name;
        QVariantMap stored;
        bool dialogShown;
        bool published;
        bool publishedEmpty;
        bool addressStored;
    } cases[] = {
        {"nothing stored", {}, false, true, false, true},
        {"accepted, new address", {{"accepted", true}}, true, false, false, false},
        {"accepted, never ask", {{"accepted", true}, {"dontAskAgain", true}}, false, true, false, true},
        {"declined", {{"accepted", false}}, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Corlen::Settings(Corlen::Settings::User).clear();
        // A fresh helper per case, because a helper that has already handled a platform location
        // ignores the next one until a reconnection.
        helper = std::make_unique<PresenceHelper>(&presence, nullptr);
        presence.setLocation(Info());
        // Taken after the location is emptied, since that call may itself announce a change.
        const int before = locationPublications.count();
        // The answers are stored after the helper is built, so they count only because it looks
        // them up when the location arrives.
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it) store(it.key().toLatin1().constData(), it.value());
        QSignalSpy own(helper.get(), &PresenceHelper::ownLocationChanged);
        platformSends(platformLocation());
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->isVisible(), c.dialogShown);
        EXPECT_EQ(locationPublications.count() - before, c.published ? 1 : 0);
        EXPECT_EQ(own.count(), c.published ? 1 : 0);
        if (c.published) {
            EXPECT_EQ(presence.getLocationInfo().city, QString::fromLatin1(c.publishedEmpty ? "" : "London"));
        }
        // The address is kept only in the two cases that publish the real location; an open
        // question or a refusal leaves the key unset.
        EXPECT_EQ(stored("last_received_ip_address").toString(),
                  QString::fromLatin1(c.addressStored ? "198.51.100.7" : ""));
        dialog()->hide();
    }
}

TEST_F(PresenceHelperTest, OneHandlingPerConnection) {
    platformSends(platformLocation());
    ASSERT_EQ(locationPublications.count(), 1);
    platformSends(platformLocation());
    EXPECT_EQ(locationPublications.count(), 1);
    // Reporting a reconnection lets the next platform location through again: the count stays at 1
    // for the repeat before it and rises to 2 with Leeds after it.
    helper->sessionReconnectionStateChanged(nullptr, true);
    Info moved = platformLocation();
    moved.city = QStringLiteral("Leeds");
    platformSends(moved);
    EXPECT_EQ(locationPublications.count(), 2);
    EXPECT_EQ(presence.getLocationInfo().city, QStringLiteral("Leeds"));
}

TEST_F(PresenceHelperTest, AnEmptyLocationIsNotPublishedOverAnEmptyOne) {
    Info nowhere;
    // An address alone doesn't make a location worth publishing; with no city, country or
    // description it still counts as empty.
    nowhere.ipAddress = QStringLiteral("198.51.100.9");
    platformSends(nowhere);
    EXPECT_EQ(locationPublications.count(), 0);
}

TEST_F(PresenceHelperTest, AHandGivenXmppLocationReplacesThePlatformsPlace) {
    Info manual;
    manual.description = QStringLiteral("Home office");
    // A time zone of "-" means none is given: it is read back as an empty string below, not as the
    // dash.
    manual.timeZone = QStringLiteral("-");
    xmppSends(manual);
    EXPECT_TRUE(stored("manually_published").toBool());
    EXPECT_EQ(stored("last_published_manual_location").toString(), QStringLiteral("Home office"));
    EXPECT_EQ(stored("last_published_timezone").toString(), QString());

    // Capture starts after the first XMPP location, so the message can come only from the second,
    // whose time zone is still the one published.
    Ovra::Test::LogCapture log;
    manual.timeZone = QStringLiteral("+01:00");
    xmppSends(manual);
    EXPECT_TRUE(log.contains("We already had XMPP location data."));
    platformSends(platformLocation());
    const Info published = presence.getLocationInfo();
    EXPECT_EQ(published.description, QStringLiteral("Home office"));
    EXPECT_EQ(published.timeZone, QStringLiteral("+01:00"));
    // The place given by hand replaces the platform's as a whole; London and United Kingdom must
    // not be mixed into "Home office".
    EXPECT_TRUE(published.city.isEmpty());
    EXPECT_TRUE(published.country.isEmpty());
}

TEST_F(PresenceHelperTest, AnXmppLocationAfterAReconnectionCombinesWithThePlatforms) {
    Ovra::Test::LogCapture log;
    platformSends(platformLocation());
    // The platform location arrives before the reconnection and isn't sent again, so the helper
    // must have kept it to combine it with the XMPP one.
    helper->sessionReconnectionStateChanged(nullptr, true);
    QSignalSpy received(helper.get(), &PresenceHelper::locationsReceived);
    Info manual;
    manual.description = QStringLiteral("Home office");
    xmppSends(manual);
    ASSERT_EQ(received.count(), 1);
    // The signal carries the platform's location first and the XMPP one second; each is recognised
    // by a field that only it has set.
    EXPECT_EQ(received.first().at(0).value<Info>().ipAddress, QStringLiteral("198.51.100.7"));
    EXPECT_EQ(received.first().at(1).value<Info>().description, QStringLiteral("Home office"));
    EXPECT_TRUE(log.contains("Combine SOAP Action and XMPP location."));
    EXPECT_FALSE(log.contains("___connect"));
}

TEST_F(PresenceHelperTest, TheDialogsAnswerIsStoredAndPublished) {
    ASSERT_NE(dialog(), nullptr);
    QSignalSpy own(helper.get(), &PresenceHelper::ownLocationChanged);
    Info chosen = platformLocation();
    // Emitting the dialog's own signal takes the place of a user's answer, so the dialog needn't
    // be shown.
    emit dialog()->locationChanged(chosen, true, true);
    EXPECT_TRUE(stored("dontAskAgain").toBool());
    EXPECT_TRUE(stored("accepted").toBool());
    EXPECT_EQ(presence.getLocationInfo().city, QStringLiteral("London"));
    EXPECT_EQ(own.count(), 1);

    presence.setLocation(Info());
    const int before = locationPublications.count();
    emit dialog()->locationChanged(Info(), false, false);
    EXPECT_FALSE(stored("accepted").toBool());
    // Refusing publishes the empty location even though the current one was just emptied, unlike
    // an empty location from the platform, which is dropped.
    EXPECT_EQ(locationPublications.count(), before + 1);
    EXPECT_EQ(own.count(), 2);
}

TEST_F(PresenceHelperTest, TheDialogFollowsTheHelper) {
    helper->setAlwaysOnTop(true);
    QPointer<Dialogs::LocationPublish> shown = dialog();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->windowFlags() & Qt::WindowStaysOnTopHint);
    helper->showLocationPublish();
    EXPECT_TRUE(shown->isVisible());
    Ovra::Test::LogCapture log;
    helper.reset();
    // No posted deletions are run here, so the dialog must already be gone when the helper's
    // destructor returns.
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(log.contains("Destruct."));
}

}  // namespace
