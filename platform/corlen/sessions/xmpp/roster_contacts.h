#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/xmpp_service/roster_feed.h"

class QXmppVCardIq;

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Presence {
class PresenceData;
}
namespace XmppService {
class Connection;
class VCards;
}  // namespace XmppService
namespace Sessions {
namespace Xmpp {

// The roster as contacts of the user's list: each roster item is a contact
// with its chat address, name, groups, presence and vCard fields; pushes
// add, change and remove them live. Others' presence requests become
// pending requests, answered by the contact's subscribe or unsubscribe.
// The user's own presence goes out over the connection; the own vCard
// fills the own contact and picture.
class RosterContacts : public QObject {
    Q_OBJECT
public:
    RosterContacts(Corlen::Contacts::Contacts& contacts, Corlen::XmppService::Connection& connection,
                   Corlen::XmppService::RosterFeed& roster, Corlen::XmppService::VCards& vCards,
                   QObject* parent = nullptr);
    ~RosterContacts() override;

    // Shows every contact offline, as a signed-out user sees them.
    void goOffline();

private slots:
    // The user adds or removes a contact with a chat address.
    void onContactAdded(Corlen::Contacts::IContact& contact);
    void onContactRemoved(Corlen::Contacts::IContact& contact);

private:
    class IdPool;

    void onEntry(const Corlen::XmppService::RosterEntry& entry);
    // A whole roster: the server's listing.
    void onEntries(const QList<Corlen::XmppService::RosterEntry>& entries);
    void onRemoved(const QString& jid);
    void onPresence(const QString& jid);
    void onRequest(const QString& jid);
    void onVCard(const QString& jid, const QXmppVCardIq& vCard);
    // The user's own card: the own contact's fields and the own picture.
    void onOwnVCard(const QXmppVCardIq& vCard);
    void applyVCard(Corlen::Contacts::IContact& contact, Corlen::Presence::PresenceData* presence,
                    const QXmppVCardIq& vCard);
    void applyPhoto(Corlen::Presence::PresenceData* presence, const QXmppVCardIq& vCard, const QString& jid);
    void sendOwnPresence();
    Corlen::Contacts::IContact* contactOf(const QString& jid) const;
    QList<int> groupIdsOf(const QStringList& names);
    // The names of the user's groups the contact is in, the reserved ones
    // left out.
    QStringList groupNamesOf(const Corlen::Contacts::IContact& contact) const;
    // The user's renames and regroupings of a listed contact reach the
    // server's roster.
    void follow(Corlen::Contacts::IContact& contact);
    void sendChange(const QString& key);
    int nextId();

    Corlen::Contacts::Contacts& m_Contacts;
    Corlen::XmppService::Connection& m_Connection;
    Corlen::XmppService::RosterFeed& m_Roster;
    Corlen::XmppService::VCards& m_VCards;
    // By bare address in lower case; the store owns the contacts.
    QHash<QString, QPointer<Corlen::Contacts::IContact>> m_Listed;
    QHash<QString, QPointer<Corlen::Contacts::IContact>> m_Requests;
    // While the server's word is applied, a contact's change is not the user's.
    bool m_ApplyingEntry = false;
    // While a whole roster is listed.
    IdPool* m_Ids = nullptr;
    // By key, the name and groups last heard from the server or sent to it:
    // a change of the contact that leaves them as they are sends nothing.
    QHash<QString, Corlen::XmppService::RosterEntry> m_Known;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
