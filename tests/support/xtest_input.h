#pragma once

// Input as the local user gives it: XTest events on the X server of the
// display (":N"), through a connection of their own, flushed before
// returning. False when the display cannot be opened.
#include <QPoint>
#include <QString>

#include <initializer_list>

namespace TestSupport {

// Down and up; keysym as X names it (XK_z).
bool typeKeyThroughXTest(const QString& display, unsigned long keysym);
// The modifiers held (XK_Control_L ...) while the key goes down and up.
bool typeChordThroughXTest(const QString& display, std::initializer_list<unsigned long> modifiers,
                           unsigned long keysym);
// Each character down and up: lower-case letters and digits, whose keysyms
// are their own codes.
bool typeTextThroughXTest(const QString& display, const QString& text);
bool movePointerThroughXTest(const QString& display, QPoint to);
// Moves there, then the left button down and up.
bool clickThroughXTest(const QString& display, QPoint at);
// Moves there, then the left button down (or up).
bool pressThroughXTest(const QString& display, QPoint at, bool down);

}  // namespace TestSupport
