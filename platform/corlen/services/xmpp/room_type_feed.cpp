#include "platform/corlen/services/xmpp/room_type_feed.h"

#include <QXmppClient.h>
#include <QXmppDiscoveryIq.h>
#include <QXmppDiscoveryManager.h>
#include <QXmppUtils.h>

#include "platform/corlen/services/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/rooms.h"

namespace Corlen {
namespace Services {
namespace Xmpp {

using XmppService::Connection;
using XmppService::Rooms;

RoomTypeFeed::RoomTypeFeed(Connection& connection, Rooms& rooms, QObject* parent)
    : QObject(parent), m_Connection(connection), m_Rooms(rooms) {
    if (auto* discovery = m_Connection.client()->findExtension<QXmppDiscoveryManager>())
        connect(discovery, &QXmppDiscoveryManager::itemsReceived, this, [this](const QXmppDiscoveryIq& iq) {
            if (m_Request.isEmpty() || iq.id() != m_Request) return;
            m_Request.clear();
            for (const QXmppDiscoveryIq::Item& item : iq.items()) mark(item.jid());
        });
    connect(&m_Connection, &Connection::stateChanged, this, [this](Connection::State state) {
        if (state == Connection::State::Connected) listRooms();
    });
    connect(&m_Rooms, &Rooms::bookmarksChanged, this, &RoomTypeFeed::markBookmarks);
    connect(&m_Rooms, &Rooms::joined, this, &RoomTypeFeed::mark);
    connect(&m_Rooms, &Rooms::invitationReceived, this,
            [this](const QString& roomJid, const QString&, const QString&, const QString&) { mark(roomJid); });
    markBookmarks();
    if (m_Connection.state() == Connection::State::Connected) listRooms();
}

RoomTypeFeed::~RoomTypeFeed() { XmppJidValidator::clearRoomTypes(); }

void RoomTypeFeed::listRooms() {
    const QString domain = m_Rooms.conferenceDomain();
    auto* discovery = m_Connection.client()->findExtension<QXmppDiscoveryManager>();
    if (domain.isEmpty() || !discovery) return;
    m_Request = discovery->requestItems(domain);
}

void RoomTypeFeed::markBookmarks() {
    for (const XmppService::RoomBookmark& bookmark : m_Rooms.bookmarks()) mark(bookmark.jid);
}

void RoomTypeFeed::mark(const QString& roomJid) {
    // The validator knows rooms by their user part alone: only addresses on
    // the conference service count, so no contact elsewhere reads as a room.
    const QString domain = m_Rooms.conferenceDomain();
    if (domain.isEmpty() || QXmppUtils::jidToDomain(roomJid).toLower() != domain) return;
    const QString user = QXmppUtils::jidToUser(roomJid);
    if (!user.isEmpty()) XmppJidValidator::setRoomType(user, XmppJidValidator::GroupChat);
}

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
