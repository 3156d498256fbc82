#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Models/Chat/chat_info_message.h"

namespace Corlen {
namespace Contacts {
class Contacts;
}
}  // namespace Corlen

namespace Models {
namespace Chat {

// The information lines of one chat (joins, departures, shares, hints),
// shown between its messages. Lines are only appended; names in them are
// escaped and set in bold.
class ChatInfoModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        LocalTimeStampRole = 286,
        UtcTimeStampRole = 287,
        ShowReadMoreLinkRole = 296,
    };

    ChatInfoModel(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  QObject* parent);
    ~ChatInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addInfoMessage(const QString& message, const QDateTime& local, const QDateTime& utc,
                        bool showReadMoreLink);
    void clear();

    // The name escaped and in bold, ready for a line.
    static QString formatName(const QString& name);
    // The name to show for a participant of the collaboration session: a
    // known contact's display name for a chat address, a name given twice
    // only once.
    QString getDesktopShareDisplayName(const QString& data) const;

public slots:
    void participantAdded(QStringList names, bool initialList);
    void participantRemoved(QString name,
                            Corlen::Data::CommsSessionParticipant::ChatAffiliation affiliation,
                            Corlen::Data::CommsSessionParticipant::ParticipantLeaveReason reason);
    void guestParticipantPending(QString name);
    void guestParticipantAccepted(QString name);
    void participantJoinedShare(QString data);
    void participantLeftShare(QString data);
    void onRoomIsClosing(uint secs);
    void onRoomClosed();
    void onCurrentSharerChanged(QString oldSharerJid, QString newSharerJid);
    void onShowAddUsersInfo();

private:
    // Adds text made at local, with its own reading of the UTC clock.
    void addLine(const QString& text, const QDateTime& local);
    // A line naming someone, with the time of day of local.
    void addNamedLine(const QString& pattern, const QString& name, const QDateTime& local);

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    QList<ChatInfoMessage> m_Lines;
};

}  // namespace Chat
}  // namespace Models
