#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Controllers {

// The chat of a communication session as its window sees it: the kind of
// room and whether the user owns it.
class ChatInterface : public QObject {
    Q_OBJECT
public:
    // The group rooms the core tells apart; the two special kinds are the
    // user's own meeting room and a hangout.
    enum RoomKind { NoRoom = 0, OrdinaryRoom = 1, MyRoom = 2, Hangout = 3 };
    Q_ENUM(RoomKind)

    explicit ChatInterface(QObject* parent = nullptr) : QObject(parent) {}

    bool isGroupChatRoom() const { return m_Kind != NoRoom; }
    RoomKind getRoomKind() const { return m_Kind; }
    bool isRoomOwner() const { return m_Owner; }
    QString getRoomJid() const { return m_RoomJid; }
    // The user's own affiliation, on the participants' scale.
    int getOwnAffiliation() const { return m_OwnAffiliation; }

    // Control face.
    void setRoomKind(RoomKind kind) { m_Kind = kind; }
    void setRoomOwner(bool owner) {
        m_Owner = owner;
        emit roomOwnerChanged();
    }
    int configurationRequests() const { return m_ConfigurationRequests; }
    void setRoomJid(const QString& jid) { m_RoomJid = jid; }
    void setOwnAffiliation(int affiliation) { m_OwnAffiliation = affiliation; }

public slots:
    void requestRoomConfiguration() { ++m_ConfigurationRequests; }

signals:
    void roomOwnerChanged();

private:
    RoomKind m_Kind = NoRoom;
    bool m_Owner = false;
    int m_ConfigurationRequests = 0;
    QString m_RoomJid;
    int m_OwnAffiliation = 0;
};

}  // namespace Controllers
}  // namespace Corlen
