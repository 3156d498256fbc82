// The Media page with audio, video and the test call on the suite's Xvfb;
// saved to the build's artifacts for a look, never compared.
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/staged_media_handlers.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/libqml/style.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;

TEST(MediaPageRenderTest, AudioVideoAndTheTestCallShowTheirTexts) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    // The process object offers the test-call action.
    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder app;
    QML::Style style;
    QML::Registration::registerQmlTypes();
    QTemporaryDir dir;
    for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(scope, dir.path());

    Config config;
    for (Config::Attribute on : {Config::AudioEnabled, Config::VideoEnabled, Config::TestCallEnabled})
        config.setValue(on, true);
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("ann"), &config);
    auto* audio = new TestSupport::StagedMediaHandlerAudio;
    auto* video = new TestSupport::StagedMediaHandlerVideo;
    session.getCallController()->useMediaHandlers(audio, video);
    audio->setOutputDevices({{QStringLiteral("Speakers"), "spk"}});
    audio->setInputDevices({{QStringLiteral("Microphone"), "mic"}});
    video->plugIn("cam0", QStringLiteral("Front Camera")).setProfileLevels({{12, QSize(176, 144)}, {20, QSize(352, 288)}});
    video->setDefaultProfileLevel(20);

    {
        SettingsModel model(nullptr);
        model.configure(&session);
        ASSERT_NE(model.getPage(SettingsPageType::Media), nullptr);
        model.activatePage(SettingsPageType::Media);
        auto window = PondrelTest::showPreferences(dir, model);
        ASSERT_TRUE(window);
        QQuickItem* root = window->rootObject();
        auto shows = [root](const char* text) { return PondrelTest::drawnText(root, QString::fromUtf8(text)); };
        ASSERT_TRUE(TestSupport::spinUntil([&] { return shows("Test Call"); }));
        for (const char* text : {"Use Default", "Use Output Device", "Front Camera", "Medium", "Speakers (voice output)", "Microphone (voice input)", "Level",
                                 "Ring device (alert signal)", "Ring signal", "Play", "Play tone for incoming message",
                                 "Capture device (video)", "Video size", "Test Call"})
            EXPECT_TRUE(shows(text)) << text;

        // The ring signal and its Play button side by side.
        QList<QQuickItem*> lists;
        PondrelTest::collectItems(root, QStringLiteral("comboBox"), &lists);
        QQuickItem* ringSignals = nullptr;
        for (QQuickItem* list : lists)
            if (list->property("currentText").toString() == QStringLiteral("Standard ring signal")) ringSignals = list;
        ASSERT_TRUE(ringSignals);
        QQuickItem* play = nullptr;
        QList<QQuickItem*> all;
        PondrelTest::collectDescendants(root, all);
        for (QQuickItem* item : all)
            if (item->property("text").toString() == QStringLiteral("Play") && item->isVisible()) play = item;
        ASSERT_TRUE(play);
        const QPointF listAt = ringSignals->mapToScene(QPointF(0, 0));
        const QPointF playAt = play->mapToScene(QPointF(0, 0));
        EXPECT_GT(playAt.x(), listAt.x() + ringSignals->width() / 2);
        EXPECT_LT(qAbs(playAt.y() - listAt.y()), ringSignals->height() + 4);

        EXPECT_TRUE(PondrelTest::saveArtifact(*window, "preferences-media.png"));
    }
    Utils::QObjectLanguageChange::Destroy();
}

}  // namespace
