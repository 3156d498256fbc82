#pragma once

#include "ui/pc/libqml/window/qml_window.h"

class QAbstractItemModel;

namespace QML {

// The pending presence requests of the session. Least form; completed with
// the presence request window.
class PresenceRequestDialog : public Window {
    Q_OBJECT
public:
    PresenceRequestDialog(QAbstractItemModel* pendingRequests, bool alwaysOnTop);

    QAbstractItemModel* model() const { return m_Model; }

private:
    QAbstractItemModel* m_Model;
};

// The add-in (connector) notifications. Least form; completed with the
// connector notification window.
class ConnectorNotification : public Window {
    Q_OBJECT
public:
    ConnectorNotification(QAbstractItemModel* connectorModel, QWindow* parent = nullptr);

    QAbstractItemModel* addinsModel() const { return m_Model; }

private:
    QAbstractItemModel* m_Model;
};

}  // namespace QML
