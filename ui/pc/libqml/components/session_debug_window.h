#pragma once

#include <QAbstractItemModel>
#include <QPointer>

#include "ui/pc/libqml/window/qml_window.h"

class QXmppClient;

namespace QML {

// Lists the session's description for support. Least form; completed with
// the communication windows.
class SessionDebugWindow : public Window {
    Q_OBJECT
public:
    explicit SessionDebugWindow(QWindow* parent = nullptr);

    // Shows model, replacing the previous one.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_Model; }

private:
    QPointer<QAbstractItemModel> m_Model;
};

// The XMPP traffic console. Least form; completed with the communication
// windows.
class XmppDebugConsole : public Window {
    Q_OBJECT
public:
    explicit XmppDebugConsole(QXmppClient* client, QWindow* parent = nullptr);

    QXmppClient* client() const { return m_Client; }

public slots:
    void closeOnSignOut();

private:
    QXmppClient* m_Client;
};

}  // namespace QML
