#include "ui/pc/libqml/components/xmpp_debug_stream.h"

#include <QDomDocument>
#include <QXmppClient.h>
#include <QXmppOutgoingClient.h>


namespace QML {

namespace {

// Reaches the stream's handling of a received stanza, which QXmpp keeps to
// its stream classes.
struct StanzaHandling : QXmppOutgoingClient {
    using QXmppOutgoingClient::handleStanza;
};

QXmppOutgoingClient* outgoingStream(QXmppClient* client) {
    return client ? client->findChild<QXmppOutgoingClient*>() : nullptr;
}

}  // namespace

XmppDebugStream::XmppDebugStream(QXmppClient* client) : QObject(client), m_Client(client) {}

XmppDebugStream* XmppDebugStream::forClient(QXmppClient* client) {
    if (!client) return nullptr;
    if (auto* existing = client->findChild<XmppDebugStream*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new XmppDebugStream(client);
}

void XmppDebugStream::emulateSentData(const QString& data) {
    if (QXmppOutgoingClient* stream = outgoingStream(m_Client)) stream->sendData(data.toUtf8());
}

void XmppDebugStream::emulateReceivedData(const QString& data) {
    QXmppOutgoingClient* stream = outgoingStream(m_Client);
    if (!stream) return;
    // Typed stanzas carry no namespace of their own: on the wire they
    // inherit the stream's, and the stream handles no other.
    QDomDocument document;
    const QString wrapped = QStringLiteral("<stream xmlns='jabber:client'>") + data.trimmed() + QStringLiteral("</stream>");
    if (!document.setContent(wrapped, true)) return;
    void (QXmppOutgoingClient::*handle)(const QDomElement&) = &StanzaHandling::handleStanza;
    for (QDomElement stanza = document.documentElement().firstChildElement(); !stanza.isNull();
         stanza = stanza.nextSiblingElement())
        (stream->*handle)(stanza);
}

void XmppDebugStream::emulateScriptedData(const QString& name, const QString& data) {
    Q_UNUSED(name)
    const QString sendWord = QStringLiteral("send ");
    const QString receiveWord = QStringLiteral("receive ");
    for (const QString& line : data.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(sendWord)) emulateSentData(trimmed.mid(sendWord.size()));
        else if (trimmed.startsWith(receiveWord)) emulateReceivedData(trimmed.mid(receiveWord.size()));
    }
}

}  // namespace QML
