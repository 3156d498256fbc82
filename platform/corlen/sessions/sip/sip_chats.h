#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace SipService {
class FileTransfers;
class IncomingFile;
}  // namespace SipService
namespace Sessions {
class SessionManagerBase;
namespace Sip {

// The chats with SIP addresses, as the windows see them: one communication
// session with a chat per address, made when a file is offered from there
// or when the user asks for one, carrying the files dropped on it. Its
// messages come with the MSRP chat; until then the chat shows the files.
class SipChats : public QObject {
    Q_OBJECT
public:
    SipChats(Corlen::Sessions::SessionManagerBase& session, Corlen::SipService::FileTransfers* files,
             QObject* parent = nullptr);

    // The chat session with that SIP address, made and announced on first
    // need; null without an address.
    Corlen::Controllers::CommunicationSession* sessionWith(const QString& peer, bool incoming);
    // Files dropped on any of the session's windows go to its party.
    void carryDrops(Corlen::Controllers::CommunicationSession* session);

private:
    void onOffered(Corlen::SipService::IncomingFile* file);

    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    QHash<QString, QPointer<Corlen::Controllers::CommunicationSession>> m_Chats;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
