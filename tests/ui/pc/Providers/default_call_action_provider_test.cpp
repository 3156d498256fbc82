#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/media_volume_helper.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Providers/provider_factory.h"

namespace {

using CoreAction = Corlen::Actions::Action;
using Providers::DefaultCallActionProvider;

class SessionHelpersTest : public ::testing::Test {
protected:
    // A default call provider over a core that withholds the given kinds.
    std::unique_ptr<DefaultCallActionProvider> initialized(QList<int> withheld,
                                                           QList<int>* announced) {
        m_Factory.setWithheldActions(withheld);
        auto provider = std::make_unique<DefaultCallActionProvider>();
        QObject::connect(provider.get(), &DefaultCallActionProvider::defaultCallActionChanged,
                         [announced](CoreAction::Id id) { *announced << id; });
        provider->initialize(&m_Factory);
        return provider;
    }
    static QVariant stored(Corlen::Settings::SettingsType scope, const char* key) {
        return Corlen::Settings(scope).value(QLatin1String(key));
    }

    PondrelTest::SettingsFolder m_Settings;
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    Providers::Factory m_Factory;
};

TEST_F(SessionHelpersTest, TheDefaultCallIsTheStoredKindWhileTheCoreOffersIt) {
    const struct {
        const char* name;
        QVariant stored;
        QList<int> withheld;
        CoreAction::Id expected;
    } cases[] = {
        {"nothing stored", QVariant(), {}, CoreAction::Call},
        {"video stored", QVariant(int(CoreAction::VideoCall)), {}, CoreAction::VideoCall},
        {"video withheld", QVariant(int(CoreAction::VideoCall)), {CoreAction::VideoCall},
         CoreAction::Call},
        {"video and call withheld", QVariant(int(CoreAction::VideoCall)),
         {CoreAction::VideoCall, CoreAction::Call}, CoreAction::CallFromPhone},
        {"nothing offered", QVariant(),
         {CoreAction::VideoCall, CoreAction::Call, CoreAction::CallFromPhone}, CoreAction::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Corlen::Settings user(Corlen::Settings::User);
        if (c.stored.isValid())
            user.setValue(QStringLiteral("settings/defaultCallAction"), c.stored);
        else
            user.remove(QStringLiteral("settings/defaultCallAction"));
        QList<int> announced;
        auto provider = initialized(c.withheld, &announced);
        EXPECT_EQ(provider->getDefaultAction(), c.expected);
        EXPECT_EQ(announced, QList<int>{c.expected});
    }
}

TEST_F(SessionHelpersTest, OneKindGivesNoMenu) {
    QList<int> announced;
    auto provider = initialized({CoreAction::VideoCall, CoreAction::CallFromPhone}, &announced);
    EXPECT_EQ(provider->getCreateDefaultCallMenu(), nullptr);
    EXPECT_EQ(provider->findChild<QMenu*>(), nullptr);
    EXPECT_EQ(provider->getDefaultAction(), CoreAction::Call);
    EXPECT_EQ(provider->getAction(CoreAction::VideoCall), nullptr);
    ASSERT_NE(provider->getAction(CoreAction::Call), nullptr);
}

TEST_F(SessionHelpersTest, ChoosingAKindInTheMenuStoresAndAnnouncesIt) {
    QList<int> announced;
    auto provider = initialized({}, &announced);
    announced.clear();
    QPointer<QMenu> menu = provider->getCreateDefaultCallMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Dialing Service"));
    EXPECT_EQ(provider->getCreateDefaultCallMenu(), menu.data());
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Call"), QStringLiteral("Call from Phone"),
                                  QStringLiteral("Video Call")}));
    EXPECT_TRUE(provider->getAction(CoreAction::Call)->isChecked());

    QAction* video = provider->getAction(CoreAction::VideoCall);
    video->trigger();
    EXPECT_TRUE(video->isChecked());
    EXPECT_FALSE(provider->getAction(CoreAction::Call)->isChecked());
    EXPECT_FALSE(provider->getAction(CoreAction::CallFromPhone)->isChecked());
    EXPECT_EQ(stored(Corlen::Settings::User, "settings/defaultCallAction").toInt(),
              int(CoreAction::VideoCall));
    EXPECT_EQ(announced, QList<int>{CoreAction::VideoCall});
    video->trigger();
    EXPECT_EQ(announced, QList<int>{CoreAction::VideoCall});
    EXPECT_TRUE(video->isChecked());

    delete menu.data();
    QMenu* rebuilt = provider->getCreateDefaultCallMenu();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(provider->getAction(CoreAction::VideoCall)->isChecked());
    delete rebuilt;

    provider->actionTriggered();
    EXPECT_EQ(m_Log.count("action failed. Returning from failed assertion"), 1u);
}

TEST_F(SessionHelpersTest, TheProfilePictureChoiceIsKeptForTheUser) {
    QList<QString> writes;
    // The notifier outlives the case: the connection goes with this scope.
    QObject scope;
    QObject::connect(Corlen::Settings::getNotifier(), &Corlen::SettingsNotifier::settingsChanged,
                     &scope, [&writes](Corlen::Settings::SettingsType, QString key, QVariant) {
                         writes << key;
                     });
    Providers::ProfilePictureHelper helper;
    EXPECT_TRUE(helper.getShowProfilePictures());
    EXPECT_TRUE(stored(Corlen::Settings::User, "contactlist/showProfilePhotos").toBool());
    EXPECT_EQ(writes.count(QStringLiteral("contactlist/showProfilePhotos")), 1);

    QSignalSpy changed(&helper, &Providers::ProfilePictureHelper::showProfilePicturesChanged);
    helper.setShowProfilePictures(false);
    helper.setShowProfilePictures(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(writes.count(QStringLiteral("contactlist/showProfilePhotos")), 3);
    EXPECT_FALSE(helper.property("showProfilePictures").toBool());

    Providers::ProfilePictureHelper next;
    EXPECT_FALSE(next.getShowProfilePictures());
}

TEST_F(SessionHelpersTest, TheVolumeLevelIsAppliedAndKeptAcrossSessions) {
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("mediaVolume/volumelevel"), 40);
    auto audio = std::make_unique<Corlen::MediaEngine::MediaHandlerAudio>();
    auto helper = std::make_unique<Providers::MediaVolumeHelper>(audio.get());
    EXPECT_EQ(audio->getOutputVolume(), 40);
    EXPECT_EQ(helper->property("systemVolume").toInt(), 40);

    QSignalSpy volume(helper.get(), &Providers::MediaVolumeHelper::systemVolumeChanged);
    QSignalSpy mute(helper.get(), &Providers::MediaVolumeHelper::systemMuteChanged);
    audio->setOutputVolume(65);
    ASSERT_EQ(volume.count(), 1);
    EXPECT_EQ(volume.at(0).at(0).toInt(), 65);
    helper->setSystemMute(true);
    ASSERT_EQ(mute.count(), 1);
    EXPECT_TRUE(mute.at(0).at(0).toBool());
    EXPECT_TRUE(helper->getSystemMute());
    helper->setSystemVolume(70);
    EXPECT_EQ(audio->getOutputVolume(), 70);

    helper.reset();
    EXPECT_EQ(stored(Corlen::Settings::Application, "mediaVolume/volumelevel").toInt(), 70);

    // Without a stored level the engine's own volume is set again.
    Corlen::Settings(Corlen::Settings::Application).remove(QStringLiteral("mediaVolume/volumelevel"));
    Providers::MediaVolumeHelper again(audio.get());
    EXPECT_EQ(audio->getOutputVolume(), 70);
}

TEST_F(SessionHelpersTest, AGoneAudioHandlerReadsNothingAndStoresNothing) {
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("mediaVolume/volumelevel"), 40);
    auto audio = std::make_unique<Corlen::MediaEngine::MediaHandlerAudio>();
    auto helper = std::make_unique<Providers::MediaVolumeHelper>(audio.get());
    audio.reset();
    EXPECT_EQ(helper->getSystemVolume(), 0);
    EXPECT_FALSE(helper->getSystemMute());
    helper->setSystemVolume(10);
    helper->setSystemMute(true);
    helper.reset();
    EXPECT_EQ(stored(Corlen::Settings::Application, "mediaVolume/volumelevel").toInt(), 40);
}

}  // namespace
