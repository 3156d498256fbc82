#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QXmppVCardIq.h>

namespace Corlen {
namespace XmppService {
class VCards;
}
namespace Services {
namespace Xmpp {

// The conference-chat field of a vCard as the service delivers it (Base64
// text), empty when the vCard has none. QXmpp 1.4 has no field of its own
// for it, so the service carries it as a stanza extension.
QString vCardConferenceChat(const QXmppVCardIq& vCard);
// Control face: writes that field into a vCard.
void setVCardConferenceChat(QXmppVCardIq& vCard, const QString& field);

// Fetches other users' vCards over the XMPP session.
class XmppContactDataService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for the vCard of the address; the answer comes as vCardReceived.
    // With force a vCard fetched before is fetched again.
    void requestVCard(const QString& address, bool force);
    // Where the vCards come from: the session's service; without one the
    // requests are only recorded.
    void setSource(Corlen::XmppService::VCards* source);

    // Control face: the requests made, in order, and their flags.
    QStringList requests() const { return m_Requests; }
    QList<bool> forcedFlags() const { return m_Forced; }
    void emitVCardReceived(const QString& address, const QXmppVCardIq& vCard) {
        emit vCardReceived(address, vCard);
    }

signals:
    void vCardReceived(const QString& address, const QXmppVCardIq& vCard);

private:
    QStringList m_Requests;
    QList<bool> m_Forced;
    QPointer<Corlen::XmppService::VCards> m_Source;
};

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
