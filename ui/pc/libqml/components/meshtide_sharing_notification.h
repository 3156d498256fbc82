#pragma once

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// Tells the user for a few seconds that the desktop is being shared; it
// closes and deletes itself, shown or not.
class MeshtideSharingNotification : public Window {
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 3000;

    explicit MeshtideSharingNotification(QWindow* parent = nullptr);

    // Seam for tests: the lifetime of the notifications made from now on.
    static void setLifetimeForTests(int ms);
};

}  // namespace QML
