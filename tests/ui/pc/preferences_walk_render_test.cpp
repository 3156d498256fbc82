// All eight preferences pages of a signed-in program, opened through its
// Preferences action, on the suite's Xvfb; saved to the build's artifacts
// for a look, never compared. The main window draws no preferences view
// yet, so the view is the program's own container over the program's model.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;

class PreferencesWalkTest : public PondrelTest::StartedProgram {};

TEST_F(PreferencesWalkTest, EveryPageOpensThroughThePreferencesAction) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    ASSERT_TRUE(start());
    Config* config = app().getClient()->getConfig();
    for (Config::Attribute attribute :
         {Config::AudioEnabled, Config::VideoEnabled, Config::TestCallEnabled, Config::CallSettingsEnabled,
          Config::VoicemailEnabled, Config::TeamTelephonyEnabled, Config::PresenceRulesEnabled, Config::QueuesEnabled,
          Config::ApiProviderEnabled, Config::CallForwardingAlwaysServiceEnabled})
        config->setValue(attribute, true);
    Corlen::Sessions::SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    Corlen::Services::CallSettingsHandler callSettings;
    callSettings.addObject(Corlen::Services::CallSettingsObject::CallForwardingAlways);
    Corlen::Services::VoicemailSettingsHandler voicemail;
    Corlen::Contacts::BlfController blf;
    Corlen::Sessions::BlfHolder holder;
    holder.setBlfController(&blf);
    Corlen::Services::CallCenterAgentHandler agent;
    agent.setServiceAssigned(true);
    session->setCallSettingsHandler(&callSettings);
    session->setVoicemailSettingsHandler(&voicemail);
    session->setBlfHolder(&holder);
    session->setCallCenterAgentHandler(&agent);
    SettingsModel* model = app().getSettingsModel();
    ASSERT_NE(model, nullptr);
    // The services come after the session opened: the pages are built again.
    model->configure(session);
    blf.reportMonitoredList(true);

    const struct {
        SettingsPageType::Value type;
        const char* title;
        const char* file;
    } pages[] = {{SettingsPageType::General, "General", "general.png"},
                 {SettingsPageType::Media, "Media", "media.png"},
                 {SettingsPageType::IncomingCalls, "Incoming Calls", "incoming-calls.png"},
                 {SettingsPageType::OutgoingCalls, "Outgoing Calls", "outgoing-calls.png"},
                 {SettingsPageType::Voicemail, "Voicemail", "voicemail.png"},
                 {SettingsPageType::Services, "Services", "services.png"},
                 {SettingsPageType::Extensions, "Extensions", "extensions.png"},
                 {SettingsPageType::Advanced, "Advanced", "advanced.png"}};
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row).data(model->roleNames().key("title")).toString();
    ASSERT_EQ(model->rowCount(), 8) << titles.join(',').toStdString();
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(model->index(row).data(model->roleNames().key("title")).toString(), QLatin1String(pages[row].title));

    QTemporaryDir dir;
    std::unique_ptr<QML::Window> window = PondrelTest::showPreferences(dir, *model, 520, 900);
    ASSERT_TRUE(window);
    const QString folder = QStringLiteral(PONDREL_ARTIFACTS_DIR "/preferences");
    QDir().mkpath(folder);
    QML::MainWindow* mainWindow = app().getMainWindow();
    ASSERT_NE(mainWindow, nullptr);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.title);
        // Each opening brings the main window's preferences view back.
        mainWindow->showContactList();
        ASSERT_EQ(mainWindow->getActiveViewName(), QStringLiteral("contactsView"));
        app().openPreferences(page.type);
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return mainWindow->getActiveViewName() == QLatin1String("settingsView"); }));
        SettingsPage* opened = model->getPage(page.type);
        ASSERT_NE(opened, nullptr);
        ASSERT_FALSE(opened->sections().isEmpty());
        const SettingsSection* first = opened->sections().first();
        // Pages of one section without a header show their first item.
        const QString expected = !first->getHeader().isEmpty() ? first->getHeader()
                                 : first->items().isEmpty()    ? QString()
                                                               : first->items().first()->getDescription();
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            QQuickItem* title = PondrelTest::findItem(window->rootObject(), "pageTitle");
            return title && title->property("text").toString() == QLatin1String(page.title) &&
                   PondrelTest::drawnText(window->rootObject(), expected);
        })) << expected.toStdString();
        const QImage image = window->grabWindow();
        EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
        EXPECT_FALSE(PondrelTest::isOneColour(image));
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(page.file)));
    }

    // Opened again without a page, the view shows the page shown last.
    window.reset();
    app().getMenuActionProvider()->getAction(Providers::MenuPreferences)->trigger();
    window = PondrelTest::showPreferences(dir, *model, 520, 900);
    ASSERT_TRUE(window);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        QQuickItem* title = PondrelTest::findItem(window->rootObject(), "pageTitle");
        return title && title->property("text").toString() == QStringLiteral("Advanced");
    }));
    window.reset();
    session->setCallSettingsHandler(nullptr);
    session->setVoicemailSettingsHandler(nullptr);
    session->setBlfHolder(nullptr);
    session->setCallCenterAgentHandler(nullptr);
}

}  // namespace
