/*
 * Asks the service what kind of room an address is and records the answer with the address
 * validator. The rooms' signals lead to describe(), which sends a discovery request and remembers
 * its id; onInfo() matches the answer by id and sender. The validator's record is static, so it
 * outlasts any one object unless cleared.
 */
#include "platform/corlen/sessions/xmpp/room_type_feed.h"

#include <QXmppClient.h>
#include <QXmppDiscoveryIq.h>
#include <QXmppDiscoveryManager.h>
#include <QXmppUtils.h>

#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/rooms.h"

namespace Corlen {
namespace Services {
namespace Xmpp {

using XmppService::Connection;
using XmppService::Rooms;

namespace {
// Rooms asked about at once; older questions are forgotten beyond it.
constexpr int kMostPending = 64;
}  // namespace

RoomTypeFeed::RoomTypeFeed(Connection& connection, Rooms& rooms, QObject* parent)
    : QObject(parent), m_Connection(connection), m_Rooms(rooms) {
    // Without the discovery extension nothing is received, and describe() sends nothing either.
    if (auto* discovery = m_Connection.client()->findExtension<QXmppDiscoveryManager>())
        connect(discovery, &QXmppDiscoveryManager::infoReceived, this, &RoomTypeFeed::onInfo);
    connect(&m_Rooms, &Rooms::configured, this, &RoomTypeFeed::describe);
    connect(&m_Rooms, &Rooms::joined, this, [this](const QString& roomJid) {
        // A room still being made is described later, when the configured signal arrives.
        if (!m_Rooms.isBeingCreated(roomJid)) describe(roomJid);
    });
    connect(&m_Rooms, &Rooms::invitationReceived, this,
            [this](const QString& roomJid, const QString&, const QString&, const QString&) { describe(roomJid); });
}

// The record is shared by the whole process, so it must not carry over to the next account.
RoomTypeFeed::~RoomTypeFeed() { XmppJidValidator::clearRoomTypes(); }

void RoomTypeFeed::describe(const QString& roomJid) {
    // The validator knows rooms by their user part alone: only addresses on
    // the conference service count, so no contact elsewhere reads as a room.
    const QString domain = m_Rooms.conferenceDomain();
    if (domain.isEmpty() || QXmppUtils::jidToDomain(roomJid).toLower() != domain) return;
    auto* discovery = m_Connection.client()->findExtension<QXmppDiscoveryManager>();
    const QString bare = QXmppUtils::jidToBareJid(roomJid);
    const QString id = discovery ? discovery->requestInfo(bare) : QString();
    // An empty id means that nothing was sent, so there is no answer to wait for.
    if (id.isEmpty()) return;
    if (m_Pending.size() >= kMostPending) m_Pending.erase(m_Pending.begin());
    m_Pending.insert(id, bare);
}

void RoomTypeFeed::onInfo(const QXmppDiscoveryIq& iq) {
    // The signal brings every discovery answer of the client, including those others asked for.
    if (!m_Pending.contains(iq.id())) return;
    // Only the room itself describes the room.
    const QString roomJid = m_Pending.value(iq.id());
    // An answer from another sender leaves the question open, so the room's own can still arrive.
    if (QXmppUtils::jidToBareJid(iq.from()).compare(roomJid, Qt::CaseInsensitive) != 0) return;
    m_Pending.remove(iq.id());
    // An error uses up the question and leaves the known type as it is.
    if (iq.type() != QXmppIq::Result) return;
    const QString user = QXmppUtils::jidToUser(roomJid);
    if (user.isEmpty()) return;
    const QStringList features = iq.features();
    // Temporary is tested first and wins if both are named; with neither feature the record stays
    // unchanged.
    if (features.contains(QStringLiteral("muc_temporary")))
        XmppJidValidator::setRoomType(user, XmppJidValidator::GroupChat);
    else if (features.contains(QStringLiteral("muc_persistent")))
        XmppJidValidator::setRoomType(user, XmppJidValidator::NoRoom);
}

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
