#pragma once

#include <QString>

namespace Utils {

// The program's icon in the resources, every size it is drawn in; the tray
// and (as the application's window icon) every window show it.
inline QString programIconPath() { return QStringLiteral(":/app_icon.ico"); }

}  // namespace Utils
