#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QRegExp>
#include <QStringList>

#include "ovra/core/refcount.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
}
namespace Data {
namespace Message {
struct Data;
}
}  // namespace Data
namespace Meshtide {
class MeshtideBase;
}
namespace Models {
class ChatModel;
class CommsSessionParticipants;
class FTModel;
class SmileysPtr;
}  // namespace Models
}  // namespace Corlen

namespace Models {
namespace Chat {

class ChatInfoModel;

// The message list of one chat: the core's chat messages, then the chat's
// information lines, then its file transfers, then one history-selection
// row. Every change of a source that alters rows or data is passed on, so
// views and proxies never see rows that are gone.
class MessageModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(
        QString typingNotification READ getTypingNotification NOTIFY typingNotificationChanged)
    Q_PROPERTY(
        QDateTime lastMessageReceived READ getLastMessageReceived NOTIFY lastMessageReceivedChanged)
    Q_PROPERTY(int unreadMessageCount READ getUnreadMessageCount NOTIFY unreadMessageCountChanged)
    Q_PROPERTY(int maxMessageLength READ getMaxMessageLength CONSTANT)
    Q_PROPERTY(int currentHistoryAge READ getCurrentHistoryAge WRITE setCurrentHistoryAge NOTIFY
                   currentHistoryAgeChanged)
public:
    enum ItemType {
        TypeChatMessage = 0,
        TypeInfoMessage = 1,
        TypeFileTransfer = 2,
        TypeHistorySelection = 3,
    };
    Q_ENUM(ItemType)

    // The core models' roles this model reads, and two of its own.
    enum Roles {
        SenderRole = Corlen::Models::Roles::SenderRole,
        LocalTimeStampRole = Corlen::Models::Roles::TimeStampRole,
        UtcTimeStampRole = Corlen::Models::Roles::UtcTimeStampRole,
        DateStringRole = 289,
        DirectionRole = Corlen::Models::Roles::DirectionRole,
        ItemTypeRole = 311,
    };

    MessageModel(Corlen::Models::ChatModel* chat, Corlen::Models::FTModel* fileTransfers,
                 Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, bool links,
                 QObject* parent);
    ~MessageModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString getTypingNotification() const { return m_TypingNotification; }
    QDateTime getLastMessageReceived() const;
    int getUnreadMessageCount() const;
    int getMaxMessageLength() const { return m_MaxMessageLength; }
    int getCurrentHistoryAge() const { return m_CurrentHistoryAge; }
    void setCurrentHistoryAge(int age);

    void setSmileys(Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);
    void setParticipants(Corlen::Models::CommsSessionParticipants* participants);
    void unsetFTModel();
    void connectMeshtideSignals(const Corlen::Meshtide::MeshtideBase* meshtide, bool withJoins,
                                bool hasShareHandler);
    bool shouldShowFtNotification() const;
    QList<Corlen::Data::Message::Data> getMessages() const;
    // A received text as the view shows it: escaped, with links, line breaks
    // and smileys.
    QString processMessage(QString text) const;

    Q_INVOKABLE void lastVisibleDateChanged(QDateTime localLastVisibleTime);
    Q_INVOKABLE bool isFileSizeTooLarge(qint64 size, bool outgoing);
    // Where the size limits come from; the application's configuration
    // when none is given.
    void setConfiguration(const Corlen::Configuration::Config* config) { m_Config = config; }

    // Longer runs of text between blanks are never searched for links.
    static constexpr int kLinkSearchLimit = 2000;

signals:
    void messageAdded(QVariant message, QVariant prepend = QVariant(false));
    void incomingMessage();
    void typingNotificationChanged();
    void lastMessageReceivedChanged();
    void unreadMessageCountChanged();
    void currentHistoryAgeChanged(int age);

public slots:
    void deleteHistory();
    void onFtRejectedByExtension();
    void onChatModelRowsAboutToBeInserted(const QModelIndex& parent, int start, int end);
    void onChatModelRowsInserted();
    void onChatModelAboutToBeReset();
    void onChatModelReset();
    void onChatMessageAdded(int index, Corlen::Data::Message::Data& msg);
    void onFtModelRowsAboutToBeInserted(const QModelIndex& parent, int start, int end);
    void onFtModelRowsInserted();
    void onInfoModelRowsAboutToBeInserted(const QModelIndex& parent, int start, int end);
    void onInfoModelRowsInserted();

protected slots:
    void addFiletransfer(Corlen::Data::FTAdapter* ft);
    void openFileClicked(QVariant id);
    void showFileInFolderClicked(QVariant id);
    void onFileTransferRejected(Corlen::Data::FTAdapter::RejectReason reason);
    void onFileTransferPartial(Corlen::Data::FTAdapter::PartialReason reason);
    void typersChanged(QStringList typers);
    void participantNameChanged(QString contactId, QString newName);

private:
    // Where a source's rows start in this list.
    int chatRows() const;
    int infoOffset() const { return chatRows(); }
    int ftOffset() const;
    int ftRows() const;
    // Follows removals, resets and data changes of one source whose rows
    // start at offset() in this list.
    void forwardChanges(QAbstractItemModel* source, std::function<int()> offset);
    // The rows of a source that goes away vanish with it.
    void resetWhenDestroyed(QAbstractItemModel* source);
    QString senderText(const QModelIndex& source, bool fromFileTransfers) const;
    QString nameOf(const QString& contactId) const;
    void replaceUrlsWithUids(QString& text, QStringList& links) const;
    void connectFt(Corlen::Data::FTAdapter* ft);
    void addLine(const QString& text, bool showReadMoreLink = false);

    static const QRegExp m_UrlRegexp;
    static const QRegExp m_EmailRegexp;

    QPointer<Corlen::Models::ChatModel> m_ChatModel;
    ChatInfoModel* m_InfoModel;
    QPointer<Corlen::Models::FTModel> m_FtModel;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> m_Smileys;
    bool m_Links;
    Corlen::Models::CommsSessionParticipants* m_Participants = nullptr;
    QHash<QString, QString> m_ParticipantNames;
    int m_MaxMessageLength;
    int m_CurrentHistoryAge = -1;
    QString m_OwnName;
    QString m_TypingNotification;
    const Corlen::Configuration::Config* m_Config = nullptr;
};

}  // namespace Chat
}  // namespace Models
