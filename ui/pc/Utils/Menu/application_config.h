#pragma once

#include <QCoreApplication>

#include "ui/pc/application.h"

namespace Utils {
namespace Menu {

// The running program's core configuration; null before the core client
// exists or outside the program.
inline const Corlen::Configuration::Config* applicationConfig() {
    const auto* app = qobject_cast<const Application*>(QCoreApplication::instance());
    return app ? app->getConfig() : nullptr;
}

}  // namespace Menu
}  // namespace Utils
