#pragma once

#include <QString>

#include <memory>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/preferences_watcher.h"

namespace PondrelTest {

// The stand-in's session with what the main window's menus stand on: the
// communication-window manager, the provider factory and the menu handler
// over the two selections. Settings go below settingsPath.
struct MainWindowMenus {
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> session;
    std::unique_ptr<Utils::CommunicationsWindowManager> windowManager;
    std::unique_ptr<Providers::Factory> factory;
    std::unique_ptr<Utils::MenuHandler> handler;

    void make(const QString& settingsPath, Corlen::Configuration::Config& config,
              Preferences::WatcherImpl& watcher,
              Corlen::Actions::ActiveCommsSourceComposite& activeComms,
              Corlen::Actions::ContactSourceComposite& contacts) {
        Corlen::Settings::setPath(Corlen::Settings::User, settingsPath);
        session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("me"),
                                                                          &config);
        windowManager = std::make_unique<Utils::CommunicationsWindowManager>(
            nullptr, session->contactsManager(), &watcher);
        factory = std::make_unique<Providers::Factory>(session.get(), session->contactsManager(),
                                                       windowManager.get(), nullptr);
        handler = std::make_unique<Utils::MenuHandler>(session.get(), factory.get(), nullptr,
                                                       &config, &activeComms, &contacts, nullptr,
                                                       windowManager.get(), nullptr);
    }
};

}  // namespace PondrelTest
