#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QXmppClient;

namespace QML {

// The XMPP client's stream as the debug console drives it: text sent to the
// server as it stands, text handed to the client as if the server had sent
// it, and scripts of such lines. The published QXmpp has no such stream, so
// this adapter works on the client's own outgoing stream.
//
// A script is one stanza a line: "send <stanza>" or "receive <stanza>";
// other lines are skipped.
class XmppDebugStream : public QObject {
    Q_OBJECT
public:
    explicit XmppDebugStream(QXmppClient* client);

    // The stream of the client, or null without a client.
    static XmppDebugStream* forClient(QXmppClient* client);

public slots:
    void emulateSentData(const QString& data);
    void emulateReceivedData(const QString& data);
    void emulateScriptedData(const QString& name, const QString& data);

private:
    QPointer<QXmppClient> m_Client;
};

}  // namespace QML
