#pragma once

#include <QString>

class QMenu;

namespace QtMac {

// The number shown on the program's Dock icon; an empty text removes it.
void setBadgeLabelText(const QString& text);
QString badgeLabelText();

// The menu the Dock icon offers; not owned.
void setDockMenu(QMenu* menu);
QMenu* dockMenu();

}  // namespace QtMac
