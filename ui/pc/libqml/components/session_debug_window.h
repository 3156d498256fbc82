#pragma once

#include <QAbstractItemModel>
#include <QPointer>

#include "ui/pc/libqml/window/qml_window.h"

class QXmppClient;

namespace QML {

// The core's sub-sessions for a developer: kind, state and host of each,
// with a button that starts or stops it.
class SessionDebugWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* sessionModel READ model NOTIFY modelChanged)
public:
    explicit SessionDebugWindow(QWindow* parent = nullptr);

    QAbstractItemModel* model() const { return m_Model; }
    QSize componentMinimumSize() const override;

public slots:
    // Shows the model instead of the previous one; a destroyed model leaves
    // the window without one.
    void setModel(QAbstractItemModel* model = nullptr);

signals:
    void modelChanged(QAbstractItemModel* model);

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
