#include "ui/pc/Utils/application_menu.h"

#include <QCoreApplication>

#include "ui/pc/application.h"

namespace Utils {

const QList<ApplicationShortcut>& applicationShortcuts() {
    static const QList<ApplicationShortcut> shortcuts = {
        {KeyboardShortcuts::sQuit, Providers::MenuExit},
        {KeyboardShortcuts::sSignOut, Providers::MenuSignOut},
        {KeyboardShortcuts::sHelp, Providers::MenuHelp},
    };
    return shortcuts;
}

Providers::MenuActionProvider* applicationMenuActionProvider() {
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->getMenuActionProvider() : nullptr;
}

QMenu* applicationDockMenu() {
    Providers::MenuActionProvider* provider = applicationMenuActionProvider();
    return provider ? provider->getDockMenu() : nullptr;
}

}  // namespace Utils
