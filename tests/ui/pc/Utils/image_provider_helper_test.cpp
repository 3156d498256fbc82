// The session's image providers on the shared QML engine: registered at
// sign-in, answering the windows' image addresses, removed at sign-out.
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_share.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "ui/pc/Providers/image_providers.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/image_provider_helper.h"

namespace {

class ImageProviderHelperTest : public ::testing::Test {
protected:
    ImageProviderHelperTest() {
        auto* anna = new Corlen::Contacts::IContact(m_Session.contactsManager().data());
        anna->setJid(QStringLiteral("anna@127.0.0.1"));
        QPixmap avatar(20, 10);
        avatar.fill(Qt::red);
        m_AnnaPresence.setAvatar(avatar);
        anna->setPresenceData(&m_AnnaPresence);
        m_Session.contactsManager()->addToList(anna);
        m_Share.setPreviewImage(PondrelTest::filledImage({30, 20}, Qt::cyan));
        m_Controller.addShare(QStringLiteral("s1"), &m_Share);
    }
    ~ImageProviderHelperTest() override {
        m_Window.reset();
        if (engine()) {
            engine()->removeImageProvider(QStringLiteral("avatars"));
            engine()->removeImageProvider(QStringLiteral("previews"));
        }
    }
    static QQmlEngine* engine() { return Utils::SharedQmlEngineHelper::getSharedQmlEngine(); }
    Providers::Factory& factory(bool previews) {
        m_Session.setMeshtideController(previews ? &m_Controller : nullptr);
        m_Factory = std::make_unique<Providers::Factory>(&m_Session, m_Session.contactsManager(),
                                                         nullptr, m_Session.getFtController());
        return *m_Factory;
    }
    // A window on the shared engine showing the address; the image when it
    // settled.
    QQuickItem* show(const QString& source) {
        QQmlComponent component(engine());
        component.setData(QStringLiteral("import QtQuick 2.7\nimport QtQuick.Window 2.2\n"
                                          "Window { width: 60; height: 60\n"
                                          "  Image { objectName: \"picture\"; source: \"%1\" } }")
                              .arg(source)
                              .toUtf8(),
                          QUrl());
        m_Window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_NE(m_Window, nullptr) << component.errorString().toStdString();
        if (!m_Window) return nullptr;
        auto* image = m_Window->findChild<QQuickItem*>(QStringLiteral("picture"));
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            const int status = image->property("status").toInt();
            return status == 1 || status == 3;  // Ready or Error
        }));
        return image;
    }

    PondrelTest::SettingsFolder m_Settings;
    PondrelTest::ProgramQml m_Qml;
    Ovra::Test::LogCapture m_Log;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("me"), nullptr};
    Corlen::Presence::PresenceData m_AnnaPresence;
    TestSupport::RecordingShare m_Share;
    Corlen::Meshtide::MeshtideControllerNew m_Controller;
    std::unique_ptr<Providers::Factory> m_Factory;
    std::unique_ptr<QQuickWindow> m_Window;
    Utils::ImageProviderHelper m_Helper;
};

TEST_F(ImageProviderHelperTest, WindowsOnTheSharedEngineLoadAvatarsAndPreviews) {
    m_Helper.addSessionImageProviders(&factory(true));
    QPointer<Providers::AvatarImageProvider> avatars =
        dynamic_cast<Providers::AvatarImageProvider*>(engine()->imageProvider("avatars"));
    ASSERT_FALSE(avatars.isNull());
    EXPECT_NE(dynamic_cast<Providers::ScrapePreviewProvider*>(engine()->imageProvider("previews")),
              nullptr);

    QQuickItem* avatar = show(QStringLiteral("image://avatars/anna@127.0.0.1"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->property("status").toInt(), 1);
    EXPECT_EQ(avatar->width(), 20);
    QQuickItem* preview = show(QStringLiteral("image://previews/sharepreview/s1/1"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->property("status").toInt(), 1);
    EXPECT_EQ(preview->width(), 30);

    m_Helper.removeSessionImageProviders();
    EXPECT_TRUE(avatars.isNull()) << "the engine deleted it";
    EXPECT_EQ(engine()->imageProvider("avatars"), nullptr);
    EXPECT_EQ(engine()->imageProvider("previews"), nullptr);
}

// The desktop's pictures and icons need no controller of the session (a
// collaboration room has none): the provider is there, its share previews
// stay empty.
TEST_F(ImageProviderHelperTest, WithoutTheSessionsControllerSharePreviewsStayEmpty) {
    m_Helper.addSessionImageProviders(&factory(false));
    EXPECT_NE(engine()->imageProvider("avatars"), nullptr);
    EXPECT_NE(dynamic_cast<Providers::ScrapePreviewProvider*>(engine()->imageProvider("previews")), nullptr);
    // An address no other case loads: Qt's image cache is the process's.
    QQuickItem* preview = show(QStringLiteral("image://previews/sharepreview/s1/2"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->property("status").toInt(), 3);
    EXPECT_EQ(preview->width(), 0);
    m_Helper.removeSessionImageProviders();
    EXPECT_EQ(engine()->imageProvider("avatars"), nullptr);
}

TEST_F(ImageProviderHelperTest, WithoutTheSharedEngineNothingHappens) {
    m_Qml.engine.reset();
    ASSERT_EQ(engine(), nullptr);
    m_Helper.addSessionImageProviders(&factory(true));
    m_Helper.removeSessionImageProviders();
    int errors = 0;
    for (const Ovra::Test::CapturedLine& line : m_Log.lines())
        if (line.message.find("engine failed. Returning from failed assertion") != std::string::npos &&
            line.level == Ovra::Test::LogCapture::error())
            ++errors;
    EXPECT_EQ(errors, 2);
}

}  // namespace
