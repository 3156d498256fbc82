#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
namespace Models {

// The running communication sessions of the controller, one row each (role
// "session"), in the order they started.
class ActiveCommsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { SessionRole = Qt::UserRole + 1 };

    ActiveCommsModel(Corlen::Controllers::CommsSessionController* controller, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Asks the view to select the session now in front.
    void selectActiveSession();

private slots:
    void addSession(Corlen::Controllers::CommunicationSession* session);
    void removeSession(Corlen::Controllers::CommunicationSession* session);

private:
    QList<QPointer<Corlen::Controllers::CommunicationSession>> m_Sessions;
};

// The active communications as the main window shows them; closed, the
// list shows only the session in front.
class ActiveCommsFilter : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(bool open READ getOpen WRITE setOpen NOTIFY openChanged)
public:
    ActiveCommsFilter(QAbstractItemModel* source, QObject* parent)
        : QSortFilterProxyModel(parent) {
        setSourceModel(source);
    }

    bool getOpen() const { return m_Open; }
    void setOpen(bool open) {
        if (open == m_Open) return;
        m_Open = open;
        emit openChanged();
    }

signals:
    void openChanged();

private:
    bool m_Open = false;
};

// The chat rooms of the XMPP service as the rooms view lists them.
class ChatRoomsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The chat service's seam: it moved its rooms to another server.
    void emitMucServerChanged(const QString& server) { emit mucServerChanged(server); }

    // What the rooms view asks of a room; the session's rooms carry it out.
    Q_INVOKABLE void joinRoom(const QString& roomJid) { emit joinRequested(roomJid); }
    // contactIds: the dragged contacts' ids, comma separated.
    Q_INVOKABLE void inviteContacts(const QString& roomJid, const QString& contactIds) {
        emit invitationRequested(roomJid, contactIds);
    }

public slots:
    // Forgets the listed rooms and asks the service for them again.
    // The listed rooms come from the chat service as it joins them, so
    // there is nothing to ask for yet.
    void clearAndFetchRooms() {}

signals:
    void mucServerChanged(QString server);
    void joinRequested(const QString& roomJid);
    void invitationRequested(const QString& roomJid, const QString& contactIds);
};

}  // namespace Models
}  // namespace Corlen
