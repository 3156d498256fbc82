#include "ui/pc/libqml/components/meshtide_sharing_notification.h"

#include <QTimer>

namespace QML {

namespace {
int lifetimeMs = MeshtideSharingNotification::kLifetimeMs;
}  // namespace

MeshtideSharingNotification::MeshtideSharingNotification(QWindow* parent)
    : Window(false, false, true, parent) {
    setFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setResizeMode(QQuickView::SizeViewToRootObject);
    loadQML(QStringLiteral("qrc:/windows/Notifications/MeshtideSharingNotification.qml"), true);
    // A window never shown has nothing to close: delete it all the same.
    QTimer::singleShot(lifetimeMs, this, [this] {
        close();
        deleteLater();
    });
}

void MeshtideSharingNotification::setLifetimeForTests(int ms) { lifetimeMs = ms; }

}  // namespace QML
