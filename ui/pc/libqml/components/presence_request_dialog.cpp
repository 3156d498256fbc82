#include "ui/pc/libqml/components/presence_request_dialog.h"

namespace QML {

PresenceRequestDialog::PresenceRequestDialog(QAbstractItemModel* pendingRequests, bool alwaysOnTop)
    : Window(alwaysOnTop, false, true, nullptr), m_Model(pendingRequests) {}

ConnectorNotification::ConnectorNotification(QAbstractItemModel* connectorModel, QWindow* parent)
    : Window(false, false, true, parent), m_Model(connectorModel) {}

}  // namespace QML
