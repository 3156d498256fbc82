#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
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
// Writes that field into a vCard, as the service would deliver it.
void setVCardConferenceChat(QXmppVCardIq& vCard, const QString& field);

// Fetches other users' vCards over the XMPP session.
class XmppContactDataService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for the vCard of the address; the answer comes as vCardReceived.
    // With force a vCard fetched before is fetched again.
    virtual void requestVCard(const QString& address, bool force);
    // Where the vCards come from: the session's service; without one no
    // request goes anywhere.
    void setSource(Corlen::XmppService::VCards* source);

signals:
    void vCardReceived(const QString& address, const QXmppVCardIq& vCard);

private:
    QPointer<Corlen::XmppService::VCards> m_Source;
};

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
