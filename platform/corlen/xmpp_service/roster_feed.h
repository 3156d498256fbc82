#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/corlen/xmpp_service/presence_mapping.h"

class QXmppRosterManager;

namespace Corlen {
namespace XmppService {

class Connection;

// A contact of the server's roster.
struct RosterEntry {
    QString jid;  // bare
    QString name;
    QStringList groups;  // sorted
};

// What a contact shows, from its resource of the highest priority.
struct ContactPresence {
    Availability availability = Availability::Offline;
    QString statusText;
};

// The roster of the connection's account as the server keeps it, with the
// contacts' presence and the presence requests of others.
class RosterFeed : public QObject {
    Q_OBJECT
public:
    explicit RosterFeed(Connection& connection, QObject* parent = nullptr);

    bool isReceived() const;
    QList<RosterEntry> entries() const;
    ContactPresence presenceOf(const QString& jid) const;

    // Adds the contact and asks for its presence.
    void add(const QString& jid, const QString& name, const QStringList& groups = {});
    void remove(const QString& jid);
    // Gives a listed contact that name and those groups.
    void update(const QString& jid, const QString& name, const QStringList& groups);
    // Answers another's presence request; accepting also asks for theirs,
    // so both see each other.
    void accept(const QString& jid);
    void decline(const QString& jid);

signals:
    // The whole roster arrived (after each connection).
    void received();
    // A contact was added or changed (name, groups).
    void entryChanged(const Corlen::XmppService::RosterEntry& entry);
    void entryRemoved(const QString& jid);
    void presenceChanged(const QString& jid);
    // Someone asks to see the user's presence.
    void subscriptionRequested(const QString& jid);

private:
    RosterEntry entryOf(const QString& jid) const;
    void onSubscriptionRequest(const QString& jid);
    // Runs the change now, or once the roster has arrived: before that the
    // stream may not be up, and a change sent then would be lost.
    void whenReceived(std::function<void()> change);

    QPointer<QXmppRosterManager> m_Roster;
    // The user's changes made before the roster arrived, in order.
    QList<std::function<void()>> m_Waiting;
};

}  // namespace XmppService
}  // namespace Corlen
