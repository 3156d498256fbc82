#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/utils/crash_reporter.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/contact_notification.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/shortcut_handler.h"
#include "ui/pc/Utils/vorq_url_handler.h"
#include "ui/pc/media_engine_configurator.h"

// Leak and ownership checks: objects the application makes that no window
// shows, found by type among its children as they are when looked up.
// Nothing a user sees tells whether they were made, or freed when their
// time was up; the pointers turn null when they go.
namespace PondrelTest {

// What a signed-in session has the application make; sign-out frees it.
struct SessionObjects {
    explicit SessionObjects(const QObject& application)
        : windows(application.findChild<Utils::CommunicationsWindowManager*>()),
          player(application.findChild<Utils::ContactNotification::ContactOnlinePlayer*>()),
          media(application.findChild<MediaEngineConfigurator*>()),
          link(application.findChild<Utils::VorqUrlHandler*>()) {}

    // None of them lives.
    bool noneLeft() const { return !windows && !player && !media && !link; }
    // The key filters the sessions put on the application, one per session.
    static int keyFilters(const QObject& application) {
        return application.findChildren<Utils::ShortcutHandler*>(QString(), Qt::FindDirectChildrenOnly).size();
    }

    QPointer<Utils::CommunicationsWindowManager> windows;
    QPointer<Utils::ContactNotification::ContactOnlinePlayer> player;
    QPointer<MediaEngineConfigurator> media;
    // A link's join, which waits for no session.
    QPointer<Utils::VorqUrlHandler> link;
};

// What the application makes at start-up for the life of the process.
struct ProcessObjects {
    explicit ProcessObjects(const QObject& application)
        : crashReporter(application.findChild<Corlen::Utils::CrashHandling::CrashReporter*>()),
          preferences(application.findChild<Preferences::Watcher*>()),
          shortcutDial(application.findChild<Corlen::Services::ShortcutDialController*>()),
          connector(application.findChild<Corlen::ApiProvider::Controller*>()) {}

    QPointer<Corlen::Utils::CrashHandling::CrashReporter> crashReporter;
    QPointer<Preferences::Watcher> preferences;
    QPointer<Corlen::Services::ShortcutDialController> shortcutDial;
    // The add-ins' side of the client. No add-in reaches this process, so
    // the cases speak for one through it.
    QPointer<Corlen::ApiProvider::Controller> connector;
};

}  // namespace PondrelTest
