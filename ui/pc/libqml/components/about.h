#pragma once

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The About window. Least form; completed with the satellite windows.
class About : public Window {
    Q_OBJECT
public:
    explicit About(bool alwaysOnTop, QWindow* parent = nullptr);
};

}  // namespace QML
