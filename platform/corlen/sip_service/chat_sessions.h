#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "platform/corlen/utils/chat_carrier.h"

namespace Ovra {
namespace IM {
class ChatPtr;
class IncomingMessagePtr;
class ParticipantPtr;
class OutgoingMessagePtr;
}  // namespace IM
namespace IMDN {
class ImdnPtr;
}
namespace Msrp {
class StackPtr;
}
namespace Sip {
class StackPtr;
class UriPtr;
namespace Msrp {
class MessengerPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

class PageMessages;

// One-to-one chats with SIP addresses as MSRP sessions: the first message
// to a peer invites him, what is written before his answer waits, and the
// chat he opens is taken at once. Messages go in CPIM asking for a delivery
// notice, which we send in turn for his; typing goes both ways. What a peer
// sends is bounded and believed only from the party of its session. What
// waits for a session that could not be set up (the peer offline, say) goes
// in page-mode messages, which also bring those peers send that way.
class ChatSessions : public Corlen::Chats::ChatCarrier, public Ovra::Events::Object {
    Q_OBJECT
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    // How many messages wait for one peer's answer at most.
    static constexpr int kMaxWaiting = 100;
    // How many incoming messages are held while they arrive at most.
    static constexpr int kMaxArriving = 100;
    // How many sent messages are remembered for their delivery notices.
    static constexpr int kMaxAwaitingNotice = 1000;

    ChatSessions(const SmartPtr<Ovra::Sip::StackPtr>& stack, const SmartPtr<Ovra::Msrp::StackPtr>& msrp,
                 const QString& ownAddress, QObject* parent = nullptr);
    ~ChatSessions() override;

    Corlen::Chats::ChatMessage send(const QString& peer, const QString& text) override;
    void sendTyping(const QString& peer, bool typing) override;
    void leave(const QString& peer) override;
    // Ends every chat session.
    void closeAll();
    // The conversations listen now: what came before (the server hands the
    // messages kept for us right at registration) follows, and everything
    // after at once.
    void startDelivering();

private:
    using ChatRef = SmartPtr<Ovra::IM::ChatPtr>;
    struct Waiting {
        QString id;
        QString text;
    };
    struct Conversation {
        ChatRef chat;
        QList<Waiting> waiting;
    };

    Conversation& conversationWith(const QString& peer);
    QString peerOf(const ChatRef& chat) const;
    void watch(const ChatRef& chat);
    bool transmit(const QString& peer, const ChatRef& chat, const Waiting& message);
    void flush(const QString& peer);

    void onNewChat(ChatRef chat, Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>> participants);
    void onOpened(ChatRef chat);
    void onClosed(ChatRef chat, int status);
    void onMessage(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr> sender, SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onCompleted(SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onFailed(SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onComposing(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr> who, bool active);
    void onNotice(SmartPtr<Ovra::IMDN::ImdnPtr> notice);
    void sendAsPages(const QString& peer, const QList<Waiting>& waiting);
    void deliver(const Corlen::Chats::ChatMessage& message);

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> m_Messenger;
    PageMessages* m_Pages = nullptr;
    bool m_Delivering = false;
    QList<Corlen::Chats::ChatMessage> m_Early;  // at most kMaxArriving
    QString m_OwnAddress;
    QHash<QString, Conversation> m_Conversations;  // by lower-case peer
    // Incoming messages still arriving, held until they end.
    struct Arriving {
        QString peer;
        ChatRef chat;
        SmartPtr<Ovra::IM::IncomingMessagePtr> message;
    };
    QHash<const Ovra::IM::IncomingMessagePtr*, Arriving> m_Arriving;
    // Wire id of a sent message -> peer and our id.
    QHash<QString, QPair<QString, QString>> m_AwaitingNotice;
    QList<QString> m_NoticeOrder;
};

}  // namespace SipService
}  // namespace Corlen
