#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/staged_media_handlers.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/media_engine_configurator.h"

namespace {

using Camera = Corlen::MediaEngine::IMediaHandlerVideo::Camera;

// A watcher the test fires itself.
class ManualWatcher : public Preferences::Watcher {
public:
    void changed() override {}
    void qualityDetectionEnabled() override {}
};

class MediaEngineConfiguratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        ASSERT_TRUE(m_Dir.isValid());
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.filePath("user"));
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.filePath("app"));
        m_Video.setDefaultProfileLevel(3);
    }

    void set(Corlen::Settings::SettingsType scope, const QString& key, const QVariant& value) {
        Corlen::Settings(scope).setValue(key, value);
    }
    QVariant user(const QString& key) { return Corlen::Settings(Corlen::Settings::User).value(key); }
    void create() {
        m_Configurator = std::make_unique<MediaEngineConfigurator>(m_Watcher, m_Audio, m_Video,
                                                                   nullptr);
    }

    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
    ManualWatcher m_Watcher;
    TestSupport::StagedMediaHandlerAudio m_Audio;
    TestSupport::StagedMediaHandlerVideo m_Video;
    std::unique_ptr<MediaEngineConfigurator> m_Configurator;
};

TEST_F(MediaEngineConfiguratorTest, WithNoSettingsAppliesTheDefaults) {
    const Camera builtIn = m_Video.plugIn("cam0", "Built-in");
    create();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                           QStringLiteral("/My Recording Files");
    EXPECT_EQ(user("settings/audio/saveDirectory").toString(), folder);
    EXPECT_EQ(m_Audio.recordingFolder(), folder);
    EXPECT_TRUE(m_Audio.automaticGainControl());
    EXPECT_EQ(m_Audio.reloads(), 1);
    EXPECT_EQ(builtIn.selectedProfileLevel(), 3);
    EXPECT_TRUE(m_Log.contains("device: "));
}

TEST_F(MediaEngineConfiguratorTest, StoredSettingsAreApplied) {
    set(Corlen::Settings::User, "settings/audio/saveDirectory", "/rec");
    set(Corlen::Settings::Application, "audioprocessing/agc_mode", false);
    set(Corlen::Settings::User, "settings/video/captureresolution", 5);
    set(Corlen::Settings::User, "settings/video/capturedevice", QByteArray("cam1"));
    m_Video.plugIn("cam0", "Built-in");
    Camera external = m_Video.plugIn("cam1", "External");
    create();
    EXPECT_EQ(m_Audio.recordingFolder(), QStringLiteral("/rec"));
    EXPECT_FALSE(m_Audio.automaticGainControl());
    EXPECT_EQ(m_Video.currentCamera(), external);
    EXPECT_EQ(external.selectedProfileLevel(), 5);
    EXPECT_TRUE(m_Log.contains("Comparing: cam1, cam0"));
    EXPECT_TRUE(m_Log.contains("Comparing: cam1, cam1"));
}

TEST_F(MediaEngineConfiguratorTest, AStoredCameraKeepsItsOwnLevel) {
    set(Corlen::Settings::User, "settings/video/captureresolution", 5);
    set(Corlen::Settings::User, "settings/video/capturedevice", QByteArray("cam1"));
    m_Video.plugIn("cam0", "Built-in");
    Camera external = m_Video.plugIn("cam1", "External");
    external.setSelectedProfileLevel(1);
    create();
    EXPECT_EQ(m_Video.currentCamera(), external);
    EXPECT_EQ(external.selectedProfileLevel(), 1);
}

TEST_F(MediaEngineConfiguratorTest, AnUnknownOrRefusedCameraLeavesTheCurrentOneWithTheResolution) {
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        TestSupport::StagedMediaHandlerVideo video;
        video.setRefuseSelection(refuse);
        set(Corlen::Settings::User, "settings/video/captureresolution", 4);
        set(Corlen::Settings::User, "settings/video/capturedevice",
            QByteArray(refuse ? "cam1" : "absent"));
        Camera builtIn = video.plugIn("cam0", "Built-in");
        video.plugIn("cam1", "External");
        MediaEngineConfigurator configurator(m_Watcher, m_Audio, video, nullptr);
        EXPECT_EQ(video.currentCamera(), builtIn);
        EXPECT_EQ(builtIn.selectedProfileLevel(), 4);
    }
}

TEST_F(MediaEngineConfiguratorTest, AResolutionOfZeroMeansTheDefault) {
    set(Corlen::Settings::User, "settings/video/captureresolution", 0);
    const Camera builtIn = m_Video.plugIn("cam0", "Built-in");
    create();
    EXPECT_EQ(builtIn.selectedProfileLevel(), 3);
}

TEST_F(MediaEngineConfiguratorTest, PluggingInTheStoredCameraSelectsIt) {
    set(Corlen::Settings::User, "settings/video/capturedevice", QByteArray("cam1"));
    const Camera builtIn = m_Video.plugIn("cam0", "Built-in");
    create();
    EXPECT_EQ(m_Video.currentCamera(), builtIn);
    m_Video.plugIn("cam2", "Other");
    EXPECT_EQ(m_Video.currentCamera(), builtIn);
    const Camera external = m_Video.plugIn("cam1", "External");
    EXPECT_EQ(m_Video.currentCamera(), external);
    EXPECT_TRUE(m_Log.contains("Setting plugged in capture device as default"));
}

TEST_F(MediaEngineConfiguratorTest, PreferenceChangesReapplyAndReachTheVideoHandler) {
    create();
    int forwarded = 0;
    QObject::connect(&m_Video, &Corlen::MediaEngine::IMediaHandlerVideo::preferencesChanged,
                     [&] { ++forwarded; });
    set(Corlen::Settings::Application, "audioprocessing/agc_mode", false);
    emit m_Watcher.preferencesChanged();
    EXPECT_FALSE(m_Audio.automaticGainControl());
    EXPECT_EQ(m_Audio.reloads(), 2);
    EXPECT_EQ(forwarded, 1);
}

TEST_F(MediaEngineConfiguratorTest, AStoreThatCannotKeepTheDefaultFolderIsAskedOnce) {
    // The user's folder lies below a plain file, so nothing written stays.
    QFile blocker(m_Dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.filePath("blocker/user"));
    QObject owner;
    Preferences::Watcher* watcher = Preferences::Watcher::Instance(&owner);
    MediaEngineConfigurator configurator(*watcher, m_Audio, m_Video, nullptr);
    int changes = 0;
    QObject::connect(watcher, &Preferences::Watcher::preferencesChanged, [&] { ++changes; });
    TestSupport::spinFor(200);
    EXPECT_LE(changes, 1);
    EXPECT_LE(m_Audio.reloads(), 2);
    EXPECT_TRUE(m_Audio.recordingFolder().endsWith(QStringLiteral("/My Recording Files")));
}

TEST_F(MediaEngineConfiguratorTest, RemovingACameraOnlyLogs) {
    const Camera builtIn = m_Video.plugIn("cam0", "Built-in");
    create();
    m_Log.clear();
    m_Video.unplug(builtIn);
    EXPECT_TRUE(m_Log.contains("Built-in"));
    EXPECT_EQ(m_Audio.reloads(), 1);
}

}  // namespace
