// The Media page over the stand-in's media engine: device lists and their
// settings, the microphone level, the camera and its sizes, the ring-signal
// choices and preview, and the test call.
#include <QAction>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/staged_media_handlers.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/PageContentProviders/media/media_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/application.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Id = SettingsItemTextId;
using Section = SettingsSectionType;
using Audio = TestSupport::StagedMediaHandlerAudio;
using Video = TestSupport::StagedMediaHandlerVideo;
using Camera = Corlen::MediaEngine::IMediaHandlerVideo::Camera;

QMap<int, QSize> levels(std::initializer_list<int> offered) {
    QMap<int, QSize> sizes;
    for (int level : offered) sizes.insert(level, QSize(level * 10, level * 8));
    return sizes;
}

class MediaPageTest : public ::testing::Test {
protected:
    MediaPageTest() {
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        engine.setSoundFacility(&soundFacility);
        for (Config::Attribute on : {Config::AudioEnabled, Config::VideoEnabled, Config::TestCallEnabled})
            config.setValue(on, true);
        session.getCallController()->useMediaHandlers(new Audio, new Video);
        audio()->setOutputDevices({{"Speakers", "spk"}, {"USB Headset", "usb"}});
        audio()->setInputDevices({{"Microphone", "mic"}});
    }
    ~MediaPageTest() override {
        handler.reset();
        Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
    }
    Audio* audio() { return static_cast<Audio*>(session.getCallController()->GetMediaHandlerAudio()); }
    Video* video() { return static_cast<Video*>(session.getCallController()->GetMediaHandlerVideo()); }
    QList<SettingsItem*> section(Section::Value type) { return handler->getSectionContent(type, &session, &owner); }
    SettingsItem* find(const QList<SettingsItem*>& items, Id::Value id) {
        for (SettingsItem* item : items) {
            if (item->getTextId() == id) return item;
            if (SettingsItem* child = find(item->childItems(), id)) return child;
        }
        return nullptr;
    }
    QVariant stored(const char* key) { return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key)); }
    void store(const char* key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(key), value);
    }

    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder app;
    QTemporaryDir dir;
    Corlen::MediaEngine::MediaHandlerBase engine;
    TestSupport::RecordingSoundFacility soundFacility;
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    QObject owner;
    std::unique_ptr<MediaPageHandler> handler = std::make_unique<MediaPageHandler>(nullptr);
};

TEST_F(MediaPageTest, DeviceListsBeginWithTheDefaultEntryAndStoreTheChosenName) {
    const QList<SettingsItem*> items = section(Section::Audio);
    SettingsItem* output = find(items, Id::OutputDevices);
    SettingsItem* input = find(items, Id::InputDevices);
    SettingsItem* ringing = find(items, Id::RingingDevices);
    ASSERT_TRUE(output && input && ringing);
    EXPECT_EQ(output->getValues(), (QStringList{"Use Default", "Speakers", "USB Headset"}));
    EXPECT_EQ(input->getValues(), (QStringList{"Use Default", "Microphone"}));
    EXPECT_EQ(ringing->getValues(), (QStringList{"Use Output Device", "Speakers", "USB Headset"}));
    EXPECT_EQ(output->getValue(), QStringLiteral("Use Default"));

    const int reloads = audio()->reloads();
    output->setValue(QStringLiteral("USB Headset"));
    EXPECT_EQ(stored("settings/audio/duringacalldevice").toByteArray(), QByteArray("usb"));
    EXPECT_GT(audio()->reloads(), reloads);
    EXPECT_EQ(output->getValue(), QStringLiteral("USB Headset"));
    ringing->setValue(QStringLiteral("Use Output Device"));
    EXPECT_EQ(stored("settings/audio/withoutacalldevice").toByteArray(), QByteArray(""));
    EXPECT_TRUE(stored("settings/audio/withoutacalldevice").isValid());

    // A device that is gone shows the default entry; the setting stays.
    store("settings/audio/recordingdevice", QByteArray("gone"));
    EXPECT_EQ(input->getValue(), QStringLiteral("Use Default"));
    EXPECT_EQ(stored("settings/audio/recordingdevice").toByteArray(), QByteArray("gone"));
}

TEST_F(MediaPageTest, ARefusedListingKeepsTheListAndSignalsNothing) {
    const QList<SettingsItem*> items = section(Section::Audio);
    SettingsItem* output = find(items, Id::OutputDevices);
    int announced = 0;
    QObject::connect(handler.get(), &MediaPageHandler::audioOutputDevicesChanged, [&announced] { ++announced; });
    audio()->setOutputDevices({{"Other", "oth"}});
    audio()->setListingFails(true);
    audio()->reportDevicesChanged();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(output->getValues(), (QStringList{"Use Default", "Speakers", "USB Headset"}));
    audio()->setListingFails(false);
    audio()->reportDevicesChanged();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(output->getValues(), (QStringList{"Use Default", "Other"}));
}

TEST_F(MediaPageTest, WithoutAudioOnlyTheMessageToneRemainsAndNothingStarts) {
    config.setValue(Config::AudioEnabled, false);
    const QList<SettingsItem*> items = section(Section::Audio);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->getTextId(), Id::PlayIncomingMessageTone);
    EXPECT_EQ(items.first()->getDescription(), QStringLiteral("Play tone for incoming message"));
    EXPECT_TRUE(items.first()->isOn());
    items.first()->setOn(false);
    EXPECT_FALSE(stored("settings/sounds/incomingMessageEnabled").toBool());
    store("settings/sounds/incomingMessageEnabled", true);
    EXPECT_TRUE(items.first()->isOn());
    handler->activate(true);
    EXPECT_EQ(audio()->monitorStarts(), 0);
}

TEST_F(MediaPageTest, TheLevelIsPolledOnlyWhileThePageIsShown) {
    SettingsItem* level = find(section(Section::Audio), Id::InputLevelIndicator);
    ASSERT_TRUE(level);
    audio()->setInputLevel(12000);
    handler->activate(true);
    handler->activate(true);
    EXPECT_EQ(audio()->monitorStarts(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([level] { return level->getLevel() == 12000; }));
    handler->activate(false);
    EXPECT_EQ(audio()->monitorStops(), 1);
    audio()->setInputLevel(7);
    TestSupport::spinFor(250);
    EXPECT_EQ(level->getLevel(), 12000);

    handler->activate(true);
    handler.reset();
    EXPECT_EQ(audio()->monitorStops(), 2);
}

TEST_F(MediaPageTest, WithoutMediaHandlerTheMonitorLogsAndStaysStopped) {
    section(Section::Audio);
    Ovra::Test::LogCapture log;
    delete session.getCallController();
    handler->activate(true);
    EXPECT_TRUE(log.contains("m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio() failed. Returning from "
                             "failed assertion"));
}

TEST_F(MediaPageTest, TheCameraOffersItsSizesInOrderAndStoresTheConfirmedChoice) {
    Camera first = video()->plugIn("cam0", "Front Camera");
    first.setProfileLevels(levels({31, 12, 20}));
    Camera second = video()->plugIn("cam1", "Desk Camera");
    second.setProfileLevels(levels({12, 30}));
    video()->setDefaultProfileLevel(20);
    store("settings/video/captureresolution", 0);
    const QList<SettingsItem*> items = section(Section::Video);
    SettingsItem* cameras = find(items, Id::VideoCaptureDevices);
    SettingsItem* sizes = find(items, Id::VideoSizes);
    ASSERT_TRUE(cameras && sizes);
    EXPECT_EQ(cameras->getValues(), (QStringList{"Front Camera", "Desk Camera"}));
    EXPECT_EQ(sizes->getValues(), (QStringList{"Small", "Medium", "HD"}));
    // Nothing stored: the engine's camera is confirmed, at the default level.
    EXPECT_EQ(stored("settings/video/capturedevice").toByteArray(), QByteArray("cam0"));
    EXPECT_EQ(stored("settings/video/captureresolution").toInt(), 20);
    EXPECT_EQ(sizes->getValue(), QStringLiteral("Medium"));

    sizes->setValue(QStringLiteral("HD"));
    EXPECT_EQ(first.selectedProfileLevel(), 31);
    EXPECT_EQ(stored("settings/video/captureresolution").toInt(), 31);

    cameras->setValue(QStringLiteral("Desk Camera"));
    EXPECT_EQ(stored("settings/video/capturedevice").toByteArray(), QByteArray("cam1"));
    EXPECT_EQ(video()->currentCamera(), second);
    EXPECT_EQ(sizes->getValues(), (QStringList{"Small", "Large"}));
}

TEST_F(MediaPageTest, AStoredCameraThatIsGoneShowsTheFirstAndNoCameraShowsNothing) {
    store("settings/video/capturedevice", QByteArray("old"));
    SettingsItem* cameras = find(section(Section::Video), Id::VideoCaptureDevices);
    EXPECT_EQ(cameras->getValue(), QString());
    EXPECT_TRUE(cameras->getValues().isEmpty());

    Camera plugged = video()->plugIn("cam0", "Front Camera");
    plugged.setProfileLevels(levels({12, 99}));
    EXPECT_EQ(cameras->getValue(), QStringLiteral("Front Camera"));
    EXPECT_EQ(stored("settings/video/capturedevice").toByteArray(), QByteArray("old"));
    // A level without a name keeps its place as an empty entry.
    EXPECT_EQ(find(section(Section::Video), Id::VideoSizes)->getValues(), (QStringList{"Small", ""}));
}

TEST_F(MediaPageTest, RingSignalChoicesStoreTheFileAndTheFlag) {
    const QList<SettingsItem*> items = section(Section::Audio);
    SettingsItem* signalsList = find(items, Id::RingSignals);
    SettingsItem* play = find(items, Id::RingSignalsPlayButton);
    ASSERT_TRUE(signalsList && play);
    EXPECT_EQ(signalsList->getValue(), QStringLiteral("Standard ring signal"));
    EXPECT_EQ(signalsList->getWidthRatio(), 0.75);
    EXPECT_EQ(play->getWidthRatio(), 0.25);

    QStringList dialog;
    QObject::connect(signalsList, &SettingsItem::openFileDialog,
                     [&dialog](QString title, QString path, QStringList filters) {
                         dialog << title << path << filters;
                     });
    signalsList->setValue(QStringLiteral("Select other..."));
    EXPECT_EQ(dialog, (QStringList{"Open Sound File", "", "Sound files (*.wav)"}));
    EXPECT_FALSE(stored("settings/sounds/defaultRinger").isValid());
    EXPECT_FALSE(stored("settings/sounds/incomingCallEnabled").isValid());

    signalsList->setValue(QStringLiteral("Mobile 1"));
    EXPECT_EQ(stored("settings/sounds/defaultRinger").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    EXPECT_TRUE(stored("settings/sounds/incomingCallEnabled").toBool());
    emit play->clicked();
    ASSERT_EQ(soundFacility.sounds().size(), 1);
    EXPECT_EQ(soundFacility.sounds().first()->fileName(), QStringLiteral(":/sounds/mobile1.wav"));

    signalsList->setValue(QStringLiteral("None"));
    EXPECT_FALSE(stored("settings/sounds/incomingCallEnabled").toBool());
    EXPECT_EQ(stored("settings/sounds/defaultRinger").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
    emit play->clicked();
    EXPECT_TRUE(soundFacility.sounds().isEmpty());

    // While "None" is in effect a chosen file is listed and stored only.
    const QString own = dir.filePath(QStringLiteral("bell.wav"));
    emit signalsList->fileSelected(QUrl(QStringLiteral("https://example.invalid/bell.wav")));
    EXPECT_EQ(stored("settings/sounds/defaultRinger").toString(), QStringLiteral(":/sounds/mobile1.wav"));
    emit signalsList->fileSelected(QUrl::fromLocalFile(own));
    EXPECT_EQ(stored("settings/sounds/defaultRinger").toString(), own);
    EXPECT_EQ(signalsList->getValues().value(1), own);
    EXPECT_EQ(signalsList->getValue(), QStringLiteral("None"));
}

TEST_F(MediaPageTest, PlayIsDisabledWhileCallsAreActive) {
    SettingsItem* play = find(section(Section::Audio), Id::RingSignalsPlayButton);
    session.getCallController()->reportActiveCalls(true);
    EXPECT_FALSE(play->isEnabled());
    session.getCallController()->reportActiveCalls(false);
    EXPECT_TRUE(play->isEnabled());
}

TEST_F(MediaPageTest, TheTestCallButtonTriggersTheActionAndFollowsIt) {
    QAction* action = (*app).getMenuActionProvider()->getAction(Providers::MenuTestCall);
    ASSERT_TRUE(action);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    const QList<SettingsItem*> items = section(Section::TestCall);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->getDescription(), QStringLiteral("Test Call"));
    emit items.first()->clicked();
    emit items.first()->clicked();
    EXPECT_EQ(triggered, 2);
    action->setEnabled(false);
    EXPECT_FALSE(items.first()->isEnabled());
    action->setEnabled(true);
    EXPECT_TRUE(items.first()->isEnabled());

    config.setValue(Config::TestCallEnabled, false);
    EXPECT_TRUE(section(Section::TestCall).isEmpty());
}

TEST_F(MediaPageTest, TheDescriptionsOfThePage) {
    const QList<SettingsItem*> items = section(Section::Audio) + section(Section::Video);
    const struct {
        Id::Value id;
        const char* text;
    } cases[] = {
        {Id::OutputDevices, "Speakers (voice output)"}, {Id::InputDevices, "Microphone (voice input)"},
        {Id::InputLevelIndicator, "Level"},             {Id::RingingDevices, "Ring device (alert signal)"},
        {Id::RingSignalLabel, "Ring signal"},           {Id::RingSignals, ""},
        {Id::RingSignalsPlayButton, "Play"},            {Id::VideoCaptureDevices, "Capture device (video)"},
        {Id::VideoSizes, "Video size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsItem* item = find(items, c.id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getDescription(), QString::fromLatin1(c.text));
    }
    Ovra::Test::LogCapture log;
    EXPECT_TRUE(handler->getSectionContent(Section::IncomingCalls, &session, &owner).isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with static return value"));
}

}  // namespace
