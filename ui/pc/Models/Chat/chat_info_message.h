#pragma once

#include <QDateTime>
#include <QString>

namespace Models {
namespace Chat {

// One information line of a chat: HTML text with the moment it was made.
class ChatInfoMessage {
public:
    ChatInfoMessage(const QString& message, const QDateTime& local, const QDateTime& utc,
                    bool showReadMoreLink)
        : m_Message(message), m_Local(local), m_Utc(utc), m_ShowReadMoreLink(showReadMoreLink) {}

    QString message() const { return m_Message; }
    QDateTime localTimeStamp() const { return m_Local; }
    // The chat's sorted view orders its rows by this one.
    QDateTime utcTimeStamp() const { return m_Utc; }
    bool showReadMoreLink() const { return m_ShowReadMoreLink; }

private:
    QString m_Message;
    QDateTime m_Local;
    QDateTime m_Utc;
    bool m_ShowReadMoreLink;
};

}  // namespace Chat
}  // namespace Models
