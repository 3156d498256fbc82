#pragma once

#include <QAbstractListModel>
#include <QList>

#include "platform/corlen/xmpp_service/rooms.h"

namespace Corlen {
namespace Models {

// The rooms the user keeps (the bookmarks stored on the server), one row
// each in the server's order: the room's name as display text, its
// address, and whether the user is in it now.
class ChatRoomsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RoomJidRole = Qt::UserRole + 1, JoinedRole };

    ChatRoomsModel(Corlen::XmppService::Rooms& rooms, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // Lists the rooms again.
    void reload();

private:
    void changed(const QString& roomJid);

    Corlen::XmppService::Rooms& m_Rooms;
    QList<Corlen::XmppService::RoomBookmark> m_Rows;
};

}  // namespace Models
}  // namespace Corlen
