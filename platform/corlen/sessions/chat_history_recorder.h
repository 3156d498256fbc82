#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace Databases {
class Comms;
}
namespace Sessions {

// Writes each one-to-one conversation into the history once it ends (the
// user closes the chat, or the session goes at sign-out): with whom, who
// wrote first, when it began, how long it went on and its last message. A
// chat without a new message leaves no record.
class ChatHistoryRecorder : public QObject {
    Q_OBJECT
public:
    // The session's history as it is now.
    using History = std::function<Corlen::Databases::Comms*()>;

    explicit ChatHistoryRecorder(History history, QObject* parent = nullptr);

    // Follows the session's chat from now on, into the history of this
    // moment; name is the party's as shown.
    void follow(Corlen::Controllers::CommunicationSession& session, const QString& peer, const QString& name);

private:
    History m_History;
};

}  // namespace Sessions
}  // namespace Corlen
