#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QUrl>
#include <qxmpp/QXmppLogger.h>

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

// The XMPP traffic of the signed-in client for support staff, with sent or
// received text and script files injected through the client's debug
// stream. Secrets of the sign-in never reach a row.
class XmppDebugConsole : public Window {
    Q_OBJECT
public:
    explicit XmppDebugConsole(QXmppClient* client, QWindow* parent = nullptr);

    QXmppClient* client() const { return m_Client; }
    // Whether the page, the stream and the client's log were all connected.
    bool isReady() const { return m_Ready; }
    // The text with the SASL payloads and passwords in it replaced by
    // asterisks.
    static QString maskSecrets(const QString& text);

signals:
    void trafficUpdate(int message_type, QString text);
    // (sic) The name the stream's scripts are connected by.
    void runScritpData(QString name, QString data);

public slots:
    void closeOnSignOut();
    // Reads a local script file up to its first zero byte and hands it to
    // the stream; public so that the page's file dialog reaches it.
    void runScript(QUrl fileUrl);

protected slots:
    void handleTrafficUpdate(QXmppLogger::MessageType mestype, QString text);

private:
    QXmppClient* m_Client;
    bool m_Ready = false;
};

}  // namespace QML
