#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

Window::Window(QWindow* parent) : QQuickView(parent) {}

Window::~Window() = default;

void Window::makeFrameless() { setFlags(flags() | Qt::FramelessWindowHint); }

void Window::showAndActivate() {
    ++m_Activations;
    showNormal();
    raise();
    requestActivate();
}

}  // namespace QML
