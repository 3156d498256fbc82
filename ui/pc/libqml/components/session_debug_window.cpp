#include "ui/pc/libqml/components/session_debug_window.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QXmppClient.h>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/secret_mask.h"
#include "ui/pc/libqml/components/xmpp_debug_stream.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/session_debug_window")

namespace QML {

SessionDebugWindow::SessionDebugWindow(QWindow* parent) : Window(false, true, true, parent) {}

void SessionDebugWindow::setModel(QAbstractItemModel* model) {
    if (model == m_Model) return;
    if (m_Model) disconnect(m_Model, nullptr, this, nullptr);
    m_Model = model;
    // The guard is already clear when the model announces its end.
    if (model)
        connect(model, &QObject::destroyed, this, [this] {
            m_Model = nullptr;
            emit modelChanged(nullptr);
        });
    emit modelChanged(model);
}

QSize SessionDebugWindow::componentMinimumSize() const { return QSize(480, 100); }

XmppDebugConsole::XmppDebugConsole(QXmppClient* client, QWindow* parent)
    : Window(true, true, true, parent), m_Client(client) {
    OVRA_DEBUG << "Xmpp debug console created";
    setTitle(tr("Debug Console"));
    const bool loaded = loadQML(QStringLiteral("qrc:/windows/XmppDebugConsole/XmppDebugConsole.qml"), true);
    XmppDebugStream* stream = XmppDebugStream::forClient(client);
    if (loaded && stream && rootObject()) {
        const bool sent = connect(rootObject(), SIGNAL(sendData(QString)), stream, SLOT(emulateSentData(QString)));
        const bool received =
            connect(rootObject(), SIGNAL(receiveData(QString)), stream, SLOT(emulateReceivedData(QString)));
        const bool scripted = connect(this, SIGNAL(runScritpData(QString, QString)), stream,
                                      SLOT(emulateScriptedData(QString, QString)));
        const bool logged = connect(client, SIGNAL(logMessage(QXmppLogger::MessageType, QString)), this,
                                    SLOT(handleTrafficUpdate(QXmppLogger::MessageType, QString)));
        m_Ready = sent && received && scripted && logged;
    }
    OVRA_DEBUG << "Xmpp debug console is " << (m_Ready ? "ready." : "not ready") << " for action.";
}

QString XmppDebugConsole::maskSecrets(const QString& text) {
    return Corlen::XmppService::maskStreamSecrets(text);
}

void XmppDebugConsole::handleTrafficUpdate(QXmppLogger::MessageType mestype, QString text) {
    emit trafficUpdate(mestype, maskSecrets(text));
}

void XmppDebugConsole::closeOnSignOut() {
    OVRA_INFO << "App signed out, closing debug window.";
    close();
}

void XmppDebugConsole::runScript(QUrl fileUrl) {
    const QString path = fileUrl.toLocalFile();
    OVRA_TRACE << "run script: " << path;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) {
        OVRA_ERROR << "Not file or size 0";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        OVRA_ERROR << "Failed to open script file.";
        return;
    }
    QByteArray data = file.readAll();
    file.close();
    const int end = data.indexOf('\0');
    if (end >= 0) data.truncate(end);
    const QString text = QString::fromLatin1(data);
    if (text.isEmpty()) {
        OVRA_ERROR << "Empty script file.";
        return;
    }
    emit runScritpData(info.fileName(), text);
}

}  // namespace QML
