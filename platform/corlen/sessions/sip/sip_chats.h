#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "platform/corlen/controllers/chat_interface.h"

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

// The chat of a SIP address that offered a file: its window shows the
// transfers. It carries no messages yet: one typed there is reported as not
// sent rather than lost quietly.
class SipFileChat : public Corlen::Controllers::ChatInterface {
    Q_OBJECT
public:
    using ChatInterface::ChatInterface;

public slots:
    void sendMessage(const QString& text) override;
};

// The chats with SIP addresses, as the windows see them: one communication
// session with a chat per address, made when a file is offered from there
// unless a chat with that user runs already.
// Files dropped on its chats' and the SIP calls' windows go to their party
// over SIP; a one-to-one chat of another service is given the same when it
// is announced.
class SipChats : public QObject {
    Q_OBJECT
public:
    SipChats(Corlen::Sessions::SessionManagerBase& session, Corlen::SipService::FileTransfers* files,
             QObject* parent = nullptr);

    // The chat session with that SIP address, made and announced on first
    // need; null without an address.
    Corlen::Controllers::CommunicationSession* sessionWith(const QString& peer, bool incoming);
    // Files dropped on the session's window go to its party. Before the
    // session is announced: its window reads the send-file action once.
    void carryDrops(Corlen::Controllers::CommunicationSession* session);

private:
    void onOffered(Corlen::SipService::IncomingFile* file);

    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    QHash<QString, QPointer<Corlen::Controllers::CommunicationSession>> m_Chats;
    QSet<const Corlen::Controllers::CommunicationSession*> m_Carried;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
