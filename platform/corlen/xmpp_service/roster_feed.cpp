#include "platform/corlen/xmpp_service/roster_feed.h"

#include <QXmppClient.h>
#include <QXmppRosterManager.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/connection.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/roster")

namespace Corlen {
namespace XmppService {

RosterFeed::RosterFeed(Connection& connection, QObject* parent)
    : QObject(parent), m_Roster(connection.client()->findExtension<QXmppRosterManager>()) {
    if (!m_Roster) return;
    connect(m_Roster, &QXmppRosterManager::rosterReceived, this, [this] {
        OVRA_INFO << "Roster received: " << m_Roster->getRosterBareJids().size() << " contacts";
        const QList<std::function<void()>> waiting = std::exchange(m_Waiting, {});
        for (const std::function<void()>& change : waiting) change();
        emit received();
    });
    connect(m_Roster, &QXmppRosterManager::itemAdded, this,
            [this](const QString& jid) { emit entryChanged(entryOf(jid)); });
    connect(m_Roster, &QXmppRosterManager::itemChanged, this,
            [this](const QString& jid) { emit entryChanged(entryOf(jid)); });
    connect(m_Roster, &QXmppRosterManager::itemRemoved, this, &RosterFeed::entryRemoved);
    connect(m_Roster, &QXmppRosterManager::presenceChanged, this,
            [this](const QString& jid, const QString&) { emit presenceChanged(jid); });
    connect(m_Roster, &QXmppRosterManager::subscriptionReceived, this, &RosterFeed::onSubscriptionRequest);
}

bool RosterFeed::isReceived() const { return m_Roster && m_Roster->isRosterReceived(); }

RosterEntry RosterFeed::entryOf(const QString& jid) const {
    RosterEntry entry;
    entry.jid = jid;
    if (!m_Roster) return entry;
    const QXmppRosterIq::Item item = m_Roster->getRosterEntry(jid);
    entry.name = item.name();
    entry.groups = item.groups().values();
    std::sort(entry.groups.begin(), entry.groups.end());
    return entry;
}

QList<RosterEntry> RosterFeed::entries() const {
    QList<RosterEntry> all;
    if (!m_Roster) return all;
    for (const QString& jid : m_Roster->getRosterBareJids()) all << entryOf(jid);
    return all;
}

ContactPresence RosterFeed::presenceOf(const QString& jid) const {
    ContactPresence shown;
    if (!m_Roster) return shown;
    int best = std::numeric_limits<int>::min();
    for (const QXmppPresence& presence : m_Roster->getAllPresencesForBareJid(jid)) {
        if (presence.type() != QXmppPresence::Available || presence.priority() < best) continue;
        best = presence.priority();
        shown.availability = availabilityOf(presence);
        shown.statusText = presence.statusText();
    }
    return shown;
}

void RosterFeed::whenReceived(std::function<void()> change) {
    if (!m_Roster) return;
    if (m_Roster->isRosterReceived())
        change();
    else
        m_Waiting.append(std::move(change));
}

void RosterFeed::add(const QString& jid, const QString& name, const QStringList& groups) {
    whenReceived([this, jid, name, groups] {
        m_Roster->addItem(jid, name, QSet<QString>(groups.begin(), groups.end()));
        m_Roster->subscribe(jid);
    });
}

void RosterFeed::update(const QString& jid, const QString& name, const QStringList& groups) {
    whenReceived([this, jid, name, groups] {
        if (!m_Roster->getRosterBareJids().contains(jid)) return;
        OVRA_INFO << "Updating roster contact " << jid << ": " << groups.size() << " groups";
        // A roster set of a listed item changes it, its subscription untouched.
        m_Roster->addItem(jid, name, QSet<QString>(groups.begin(), groups.end()));
    });
}

void RosterFeed::remove(const QString& jid) {
    whenReceived([this, jid] { m_Roster->removeItem(jid); });
}

void RosterFeed::onSubscriptionRequest(const QString& jid) {
    if (!m_Roster) return;
    // The user already asked for this contact's presence: adding it said yes.
    const QXmppRosterIq::Item item = m_Roster->getRosterEntry(jid);
    const bool asked = item.subscriptionType() == QXmppRosterIq::Item::To ||
                       item.subscriptionStatus() == QLatin1String("subscribe");
    if (asked && m_Roster->getRosterBareJids().contains(jid)) {
        OVRA_INFO << "Presence request of " << jid << " accepted: it is a contact the user added";
        m_Roster->acceptSubscription(jid);
        return;
    }
    emit subscriptionRequested(jid);
}

void RosterFeed::accept(const QString& jid) {
    if (!m_Roster) return;
    m_Roster->acceptSubscription(jid);
    const QXmppRosterIq::Item item = m_Roster->getRosterEntry(jid);
    if (!m_Roster->getRosterBareJids().contains(jid)) m_Roster->addItem(jid);
    if (item.subscriptionType() != QXmppRosterIq::Item::To && item.subscriptionType() != QXmppRosterIq::Item::Both)
        m_Roster->subscribe(jid);
}

void RosterFeed::decline(const QString& jid) {
    if (m_Roster) m_Roster->refuseSubscription(jid);
}

}  // namespace XmppService
}  // namespace Corlen
