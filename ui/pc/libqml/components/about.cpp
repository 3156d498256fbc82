#include "ui/pc/libqml/components/about.h"

#include <QCoreApplication>

namespace QML {

About::About(bool alwaysOnTop, QWindow* parent) : Window(alwaysOnTop, false, true, parent) {
    setTitle(QCoreApplication::applicationName());
}

}  // namespace QML
