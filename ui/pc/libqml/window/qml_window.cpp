#include "ui/pc/libqml/window/qml_window.h"

#include <QUrl>

namespace QML {

Window::Window(QWindow* parent) : Utils::QmlHelpInterface(parent) {}

Window::~Window() = default;

void Window::makeFrameless() { setFlags(flags() | Qt::FramelessWindowHint); }

bool Window::loadQML(const QString& url, bool) {
    setSource(QUrl(url));
    return status() != QQuickView::Error;
}

void Window::doShowAndActivate(bool) { showAndActivate(); }

void Window::showAndActivate() {
    ++m_Activations;
    showNormal();
    raise();
    requestActivate();
}

}  // namespace QML
