#include "ui/pc/libqml/components/about.h"

#include <QCoreApplication>

namespace QML {

About::About(bool alwaysOnTop, QWindow* parent) : Window(parent) {
    if (alwaysOnTop) setFlags(flags() | Qt::WindowStaysOnTopHint);
    setTitle(QCoreApplication::applicationName());
}

}  // namespace QML
