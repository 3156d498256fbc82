// A main window offscreen over the stand-in's session, with every part a
// session can have on request.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/alert_counting_window_manager.h"
#include "tests/support/recording_my_room.h"
#include "tests/support/scripted_search_controller.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

using Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using Corlen::Sessions::SubSession;

// Sets up a session and the objects a main window needs over a fresh temporary folder, but leaves
// making the window to the test, because many cases must change configuration or settings first.
// SetUp builds the objects in the order they depend on each other. A case may then call
// withEveryPart(), and finally make() or activated(), which record the window in m_Window.
// TearDown deletes that window before the members it was given raw pointers to are destroyed.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        // Qt Quick reads this when it picks its renderer, so it must be set before a window
        // exists; the software backend draws without a GPU.
        qputenv("QT_QUICK_BACKEND", "software");
        // Both settings scopes move into the temporary folder before later objects are built, so a
        // test neither reads nor changes the settings of whoever runs it.
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path() + "/app");
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path() + "/user");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
        m_Session = std::make_unique<SessionManagerBase>(QStringLiteral("me"), &m_Config);
        m_Session->setDataFolder(m_Dir.path() + "/data");
        m_Session->setState(SessionManagerBase::Open);
        m_Client = std::make_unique<Corlen::Client>(nullptr, nullptr, QStringLiteral("/app"), false);
        m_Client->setSession(m_Session.get());
        m_WindowManager = std::make_unique<TestSupport::AlertCountingWindowManager>(
            nullptr, m_Session->contactsManager(), &m_Watcher);
        m_Factory = std::make_unique<Providers::Factory>(m_Session.get(), m_Session->contactsManager(),
                                                         m_WindowManager.get(), nullptr);
        m_MenuActions.reset(Providers::MenuActionProvider::createMenuActionProvider(nullptr));
    }
    void TearDown() override {
        // The window holds raw pointers to the client, factory and menu actions, so it must go
        // while they still live. If the case already deleted it, the QPointer is null and this
        // does nothing.
        delete m_Window.data();
        // The override is static and would otherwise carry over into the next test.
        Utils::WindowManager::setScreenAreasOverride({});
    }

    // Every part a session can have.
    void withEveryPart() {
        // The cases call this before making the window, so that the window finds the parts when it
        // is constructed.
        for (Config::Attribute attribute :
             {Config::XmppPresenceEnabled, Config::PresenceRulesEnabled, Config::WebLinksEnabled,
              Config::VisualVoiceMailEnabled, Config::ChatEnabled, Config::VoipCallingEnabled,
              Config::ProjectRoomsEnabled, Config::ExecutiveFeaturesEnabled,
              Config::CallFromPhoneEnabled, Config::TeamTelephonyWindowEnabled})
            m_Config.setValue(attribute, true);
        m_Config.setValue(Config::TestCallNumbers, QVariant::fromValue(Config::TestCallNumberList{{QStringLiteral("en"), QStringLiteral("1234")}}));
        m_Session->setSubSession(new SubSession(QStringLiteral("xmpp"), m_Session.get(), SubSession::XMPP));
        m_Session->setSearchController(new TestSupport::ScriptedSearchController(m_Session.get()));
        m_MyRoom = new TestSupport::RecordingMyRoomController(m_Session.get());
        m_Session->setMyRoomController(m_MyRoom);
        m_Session->setGuestHandler(new Corlen::MyRoom::GuestHandler(m_Session.get()));
        // The helper is a plain member, not a heap object. It is declared before m_Session, so it
        // is destroyed after the session that points to it.
        m_Session->getCommsSessionController()->setGuestHelper(&m_GuestHelper);
    }
    QML::MainWindow* make(Utils::Settings::SettingsModel* settings = nullptr) {
        // A second call overwrites m_Window without deleting the earlier window, so a case that
        // makes several in a loop deletes each one itself.
        m_Window = new QML::MainWindow(m_Client.get(), m_Factory.get(), m_MenuActions.get(),
                                       m_Session->getCommsDb(), m_WindowManager.get(), settings,
                                       false, nullptr);
        return m_Window;
    }
    QML::MainWindow* activated(Utils::Settings::SettingsModel* settings = nullptr) {
        make(settings);
        // ASSERT_TRUE would need a void function, so a failed activation is recorded here and the
        // window is still returned.
        EXPECT_TRUE(m_Window->activate());
        return m_Window;
    }
    QQmlContext* contextOf(QML::Window* window) const {
        // Null when the window has no root object, so callers must check before using the context.
        return window->rootObject() ? QQmlEngine::contextForObject(window->rootObject()) : nullptr;
    }
    void trigger(Providers::MenuActionId id, bool checked = false) {
        QAction* action = m_MenuActions->getAction(id);
        ASSERT_NE(action, nullptr) << id;
        // trigger() flips a checkable action, so it is first put in the opposite state. For
        // checked = true it is set to false, and the trigger turns it to true.
        if (action->isCheckable()) action->setChecked(!checked);
        action->trigger();
    }
    static QVariant user(const QString& key) {
        return Corlen::Settings(Corlen::Settings::User).value(key);
    }

    // Members are destroyed in reverse order, so the folder goes last, after the objects that use
    // paths inside it.
    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    QObject m_GuestHelper;
    std::unique_ptr<SessionManagerBase> m_Session;
    // The session's own room after withEveryPart(); the session owns it.
    TestSupport::RecordingMyRoomController* m_MyRoom = nullptr;
    std::unique_ptr<Corlen::Client> m_Client;
    std::unique_ptr<TestSupport::AlertCountingWindowManager> m_WindowManager;
    std::unique_ptr<Providers::Factory> m_Factory;
    std::unique_ptr<Providers::MenuActionProvider> m_MenuActions;
    QPointer<QML::MainWindow> m_Window;
};

// The same, with the message boxes the window asks answered as a case scripts.
class MainWindowWithAnswererTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // It watches the application the fixture makes.
        m_Answering = std::make_unique<MessageBoxAnswerer>();
    }
    MessageBoxAnswerer& answerer() { return *m_Answering; }

    // A derived member is destroyed before the base fixture's members, so the answerer goes before
    // m_Program.
    std::unique_ptr<MessageBoxAnswerer> m_Answering;
};

}  // namespace PondrelTest
