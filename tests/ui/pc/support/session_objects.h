#pragma once

#include <QObject>
#include <QPointer>

#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/contact_notification.h"
#include "ui/pc/Utils/vorq_url_handler.h"
#include "ui/pc/media_engine_configurator.h"

namespace PondrelTest {

// A leak check: the objects the application makes for a signed-in session
// that no window shows, found by type among the application's children as
// they are when this is made. Nothing a user sees tells whether sign-out
// freed them; the pointers turn null when it did.
struct SessionObjects {
    explicit SessionObjects(const QObject& application)
        : windows(application.findChild<Utils::CommunicationsWindowManager*>()),
          player(application.findChild<Utils::ContactNotification::ContactOnlinePlayer*>()),
          media(application.findChild<MediaEngineConfigurator*>()),
          link(application.findChild<Utils::VorqUrlHandler*>()) {}

    // None of them lives.
    bool noneLeft() const { return !windows && !player && !media && !link; }

    QPointer<Utils::CommunicationsWindowManager> windows;
    QPointer<Utils::ContactNotification::ContactOnlinePlayer> player;
    QPointer<MediaEngineConfigurator> media;
    // A link's join, which waits for no session.
    QPointer<Utils::VorqUrlHandler> link;
};

}  // namespace PondrelTest
