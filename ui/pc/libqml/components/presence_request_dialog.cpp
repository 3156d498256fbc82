#include "ui/pc/libqml/components/presence_request_dialog.h"

namespace QML {

PresenceRequestDialog::PresenceRequestDialog(QAbstractItemModel* pendingRequests, bool alwaysOnTop)
    : Window(nullptr), m_Model(pendingRequests) {
    setAlwaysOnTop(alwaysOnTop);
}

void PresenceRequestDialog::setAlwaysOnTop(bool onTop) {
    setFlag(Qt::WindowStaysOnTopHint, onTop);
}

ConnectorNotification::ConnectorNotification(QAbstractItemModel* connectorModel, QWindow* parent)
    : Window(parent), m_Model(connectorModel) {}

}  // namespace QML
