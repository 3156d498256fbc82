#pragma once

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The main window of a signed-in session. Least form; completed with the
// main window itself.
class MainWindow : public Window {
    Q_OBJECT
public:
    using Window::Window;
};

}  // namespace QML
