// The Services page's team telephony section: built once the busy-lamp
// field's monitored list is known, its window options as stored switches and
// the team member line's sound; the page's other sections and activation.
#include <QEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include "ovra/core/assert.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/application.h"

namespace {

using namespace Utils::Settings;
using Id = SettingsItemTextId;
using Section = SettingsSectionType;
using Corlen::Contacts::BlfController;
using Corlen::Sessions::BlfHolder;

// One row per window option: the item's id, the user settings key that holds its state, and its
// untranslated description. The toggle test looks items up by id, so the order of the rows here
// does not matter to it.
const struct {
    Id::Value id;
    const char* key;
    const char* text;
} kWindowOptions[] = {
    {Id::ShowTeamTelephonyWindow, "settings/showTeamTelephonyWindow", "Show window"},
    {Id::AlwaysOnTop, "settings/teamTelephonyWindowAlwaysOnTop", "Set to be Always on Top"},
    {Id::OpenWhenTeamMemberRings, "settings/openTeamTelephonyWindowWhenLineRings", "Open when a team member rings"},
    {Id::BringToFrontWhenLineRings, "settings/bringTeamTelephonyWindowToFrontWhenRings",
     "Bring to front when line rings"},
    {Id::AlwaysAskBeforeClosingWindow, "settings/closeTeamTelephonyWindow", "Always ask before closing window"},
};

// Wires session to holder to controller, so a test can fill the section by calling
// blf.reportMonitoredList(true) after column(). Tests for a missing link undo one step of this
// wiring before they call column().
class ServicesPageTest : public ::testing::Test {
protected:
    ServicesPageTest() {
        // Both scopes point at this test's own temporary directory, so a value stored by one test
        // is not found by the next. The checks of default values depend on that.
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        engine.setSoundFacility(&soundFacility);
        holder.setBlfController(&blf);
        session.setBlfHolder(&holder);
    }
    ~ServicesPageTest() override {
        // The handler goes while the session, holder, controller and items it worked with still
        // exist. Playback is then stopped in the destructor body, because soundFacility is a
        // member and is destroyed after the body has run.
        handler.reset();
        Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
    }
    // Builds the section anew on each call and returns its single item. Any other number of items
    // gives nullptr, so ASSERT_TRUE on the result catches both an empty answer and an unexpected
    // second item.
    SettingsItem* column() {
        const QList<SettingsItem*> items = handler->getSectionContent(Section::TeamTelephony, &session, &owner);
        return items.size() == 1 ? items.first() : nullptr;
    }
    // Lists direct children in order and does not descend. The sound list and play button
    // therefore show up in the ids of their row, not in those of the section.
    static QList<Id::Value> ids(const SettingsItem* item) {
        QList<Id::Value> result;
        for (const SettingsItem* child : item->childItems()) result << child->getTextId();
        return result;
    }
    // Searches depth first and returns the first match, or nullptr when there is none. The item
    // passed in is not compared itself. ChooseSound, for example, is found by going through the
    // five options, then into ChooseSoundLabel, whose first child it is.
    SettingsItem* child(SettingsItem* item, Id::Value id) {
        for (SettingsItem* each : item->childItems()) {
            if (each->getTextId() == id) return each;
            if (SettingsItem* inner = child(each, id)) return inner;
        }
        return nullptr;
    }
    // Reads through a fresh user-scope object, so the answer comes from the settings and not from
    // an item. A key that was never written gives an invalid QVariant.
    QVariant stored(const char* key) { return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key)); }

    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder app;
    QTemporaryDir dir;
    Corlen::MediaEngine::MediaHandlerBase engine;
    TestSupport::RecordingSoundFacility soundFacility;
    Corlen::Configuration::Config config;
    // Takes the address of config, which therefore has to be declared ahead of it.
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    BlfHolder holder;
    BlfController blf;
    QObject owner;
    // Declared last, so it is built after the members above. The pointer lets a test destroy the
    // handler early; the reset in the destructor then does nothing.
    std::unique_ptr<ServicesPageHandler> handler = std::make_unique<ServicesPageHandler>(nullptr);
};

// The expected top-level order. There are six rows and not eight, because ChooseSoundLabel is
// itself the row that holds the sound list and the play button.
const QList<Id::Value> kTeamTelephonyRows{Id::ShowTeamTelephonyWindow,   Id::AlwaysOnTop,
                                          Id::OpenWhenTeamMemberRings,   Id::BringToFrontWhenLineRings,
                                          Id::AlwaysAskBeforeClosingWindow, Id::ChooseSoundLabel};

TEST_F(ServicesPageTest, TheSectionIsFilledOnceTheMonitoredListArrivesAndRebuiltAfterward) {
    SettingsItem* section = column();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->getType(), SettingsItemType::Column);
    EXPECT_TRUE(section->childItems().isEmpty());

    // The column handed out earlier is filled in place, so whoever holds it needs no second
    // getSectionContent call.
    blf.reportMonitoredList(true);
    EXPECT_EQ(ids(section), kTeamTelephonyRows);
    SettingsItem* row = section->childItems().last();
    EXPECT_EQ(row->getType(), SettingsItemType::SideBySideItems);
    EXPECT_EQ(ids(row), (QList<Id::Value>{Id::ChooseSound, Id::ChooseSoundPlayButton}));

    // A second list replaces the rows instead of adding to them.
    blf.reportMonitoredList(true);
    EXPECT_EQ(ids(section), kTeamTelephonyRows);
}

TEST_F(ServicesPageTest, AListThatIsGoneRemovesTheSectionAndALaterOneOnlyLogs) {
    // The column is deleted during this test. QPointer turns null at that moment, where a plain
    // pointer would dangle and could not be checked.
    QPointer<SettingsItem> section = column();
    blf.reportMonitoredList(true);
    blf.reportMonitoredList(false);
    // Carries out pending deleteLater() requests at once, since no event loop runs in this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(section.isNull());

    // Capturing starts after the removal, so the message found below belongs to the later report.
    // With its column gone, the handler leaves through the assertion and builds no rows.
    Ovra::Test::LogCapture log;
    blf.reportMonitoredList(true);
    EXPECT_TRUE(log.contains("m_TeamTelephonyColumn failed. Returning from failed assertion"));
}

TEST_F(ServicesPageTest, AControllerAnnouncedLaterIsFollowedOnce) {
    // Takes back the fixture's wiring before the section is built, so the handler first meets a
    // holder without a controller.
    holder.setBlfController(nullptr);
    SettingsItem* section = column();
    holder.setBlfController(&blf);
    // The same controller is announced twice on purpose. A second connection would rebuild the
    // rows twice per report, which the rows cannot show because a rebuild replaces them; the
    // signal count of 1 does.
    holder.setBlfController(&blf);
    int rebuilds = 0;
    QObject::connect(handler.get(), &ServicesPageHandler::ringSignalsChanged, [&rebuilds] { ++rebuilds; });
    blf.reportMonitoredList(true);
    EXPECT_EQ(ids(section), kTeamTelephonyRows);
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(ServicesPageTest, WithoutHolderTheSectionStaysEmpty) {
    // Without a holder the caller still gets a column, not an empty list, and the report below has
    // no path to it.
    session.setBlfHolder(nullptr);
    SettingsItem* section = column();
    ASSERT_TRUE(section);
    blf.reportMonitoredList(true);
    EXPECT_TRUE(section->childItems().isEmpty());
}

TEST_F(ServicesPageTest, TheWindowOptionsAreOnByDefaultAndStoredWhenToggled) {
    SettingsItem* section = column();
    blf.reportMonitoredList(true);
    for (const auto& option : kWindowOptions) {
        SCOPED_TRACE(option.key);
        SettingsItem* item = child(section, option.id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getType(), SettingsItemType::SwitchWithColumn);
        EXPECT_EQ(item->getDescription(), QLatin1String(option.text));
        // Nothing has been stored for this key yet, so this is the default.
        EXPECT_TRUE(item->isOn());
        item->setOn(false);
        EXPECT_EQ(stored(option.key), QVariant(false));
        // Writes past the item, straight to the settings. That isOn() follows shows the item
        // reflects the stored value and not a copy kept by setOn().
        Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(option.key), true);
        EXPECT_TRUE(item->isOn());
    }
}

TEST_F(ServicesPageTest, TheSoundListStoresTheChoiceAndPlaysIt) {
    SettingsItem* section = column();
    blf.reportMonitoredList(true);
    SettingsItem* sounds = child(section, Id::ChooseSound);
    SettingsItem* play = child(section, Id::ChooseSoundPlayButton);
    ASSERT_TRUE(sounds && play);
    EXPECT_EQ(child(section, Id::ChooseSoundLabel)->getDescription(), QStringLiteral("Ring signal for team member line"));
    EXPECT_EQ(play->getDescription(), QStringLiteral("Play"));
    EXPECT_EQ(sounds->getValue(), QStringLiteral("Digital 2"));
    EXPECT_EQ(sounds->getWidthRatio(), 0.75);
    EXPECT_EQ(play->getWidthRatio(), 0.25);

    QStringList dialog;
    // Appending the filters adds their elements one by one, so title, path and filter end up as
    // three strings in one flat list.
    QObject::connect(sounds, &SettingsItem::openFileDialog, [&dialog](QString title, QString path, QStringList filters) {
        dialog << title << path << filters;
    });
    // This entry is a command and not a sound: choosing it asks for a file dialog and stores
    // nothing until fileSelected arrives.
    sounds->setValue(QStringLiteral("Select other..."));
    EXPECT_EQ(dialog, (QStringList{"Open Sound File", "", "Sound files (*.wav)"}));
    EXPECT_FALSE(stored("settings/sounds/defaultTeamTelephony").isValid());

    // The display name is stored as the path of its sound resource, and the alert is switched on
    // in the same step.
    sounds->setValue(QStringLiteral("Mobile 1"));
    EXPECT_EQ(stored("settings/sounds/defaultTeamTelephony").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    EXPECT_TRUE(stored("settings/playTeamTelephonyAlert").toBool());
    emit play->clicked();
    ASSERT_EQ(soundFacility.sounds().size(), 1);
    EXPECT_EQ(soundFacility.sounds().first()->fileName(), QStringLiteral(":/sounds/mobile1.wav"));

    // Switches the alert off but keeps the last sound path, so the path alone does not tell
    // whether a ring is wanted.
    sounds->setValue(QStringLiteral("None"));
    EXPECT_FALSE(stored("settings/playTeamTelephonyAlert").toBool());
    EXPECT_EQ(stored("settings/sounds/defaultTeamTelephony").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    // Ends the sound started above; otherwise it would still be counted and hide whether this
    // click played anything.
    Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
    emit play->clicked();
    EXPECT_TRUE(soundFacility.sounds().isEmpty());

    const QString own = dir.filePath(QStringLiteral("team.wav"));
    // A URL that is not a local file is ignored and the earlier choice stays.
    emit sounds->fileSelected(QUrl(QStringLiteral("https://example.invalid/team.wav")));
    EXPECT_EQ(stored("settings/sounds/defaultTeamTelephony").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    // The file was never created, so the choice is stored by its path alone.
    emit sounds->fileSelected(QUrl::fromLocalFile(own));
    EXPECT_EQ(stored("settings/sounds/defaultTeamTelephony").toString(), own);
    // Index 0 holds the entry that opens the dialog; the user's own file comes right after it.
    EXPECT_EQ(sounds->getValues().value(1), own);
}

TEST_F(ServicesPageTest, PlayIsDisabledWhileCallsAreActive) {
    SettingsItem* section = column();
    blf.reportMonitoredList(true);
    SettingsItem* play = child(section, Id::ChooseSoundPlayButton);
    // The report goes to the session's call controller, not to the handler, so this also covers
    // the link between the two.
    session.getCallController()->reportActiveCalls(true);
    EXPECT_FALSE(play->isEnabled());
    session.getCallController()->reportActiveCalls(false);
    EXPECT_TRUE(play->isEnabled());
}

TEST_F(ServicesPageTest, ALanguageChangeRelistsTheSoundsInTheNewLanguage) {
    SettingsItem* section = column();
    blf.reportMonitoredList(true);
    SettingsItem* sounds = child(section, Id::ChooseSound);
    PondrelTest::TableTranslator translator;
    translator.add("Utils::Settings::Helpers::RingSignalHelper", "Select other...", QStringLiteral("Andere..."));
    translator.add("Utils::Settings::Helpers::RingSignalHelper", "None", QStringLiteral("Keiner"));
    QCoreApplication::installTranslator(&translator);
    const bool relisted = TestSupport::spinUntil([sounds] { return sounds->getValues().contains("Keiner"); });
    // The German entry is still expected after the removal, so getValues() returns a stored list
    // and does not translate on each read.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(relisted);
    EXPECT_EQ(sounds->getValues().first(), QStringLiteral("Andere..."));
    // The translator has no text for this name, so it must come through the relisting as the
    // unchanged choice.
    EXPECT_EQ(sounds->getValue(), QStringLiteral("Digital 2"));
}

TEST_F(ServicesPageTest, EveryBuildAddsTheTwoSessionWatchers) {
    column();
    EXPECT_EQ(handler->findChildren<Utils::SessionStateWatcherEnabler*>().size(), 2);
    // The watchers are children of the handler and not of the column, so a second build adds two
    // more and the first two stay: 2, then 4.
    column();
    EXPECT_EQ(handler->findChildren<Utils::SessionStateWatcherEnabler*>().size(), 4);
}

TEST_F(ServicesPageTest, ThePageGoesCleanlyWhileFilledAndPlaying) {
    SettingsItem* section = column();
    blf.reportMonitoredList(true);
    emit child(section, Id::ChooseSoundPlayButton)->clicked();
    EXPECT_EQ(soundFacility.sounds().size(), 1);
    handler->activate(true);
    handler->activate(false);
    EXPECT_EQ(ids(section), kTeamTelephonyRows);
    // The handler goes first, with a sound playing and the items still alive under owner. Items
    // must therefore survive the loss of their handler and be deletable after it.
    handler.reset();
    qDeleteAll(owner.children());
    EXPECT_TRUE(soundFacility.sounds().isEmpty());
}

TEST_F(ServicesPageTest, AnotherSectionLogsAndOffersNothing) {
    Ovra::Test::LogCapture log;
    // A section this handler does not serve yields an empty list and a logged assertion; the
    // program goes on.
    EXPECT_TRUE(handler->getSectionContent(Section::Audio, &session, &owner).isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with static return value"));
}

}  // namespace
