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
class OutgoingMessagePtr;
class ParticipantPtr;
}  // namespace IM
namespace Sip {
class StackPtr;
class UriPtr;
namespace Pager {
class MessengerPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

// Text messages one by one in SIP MESSAGE requests (RFC 3428): those a chat
// session could not carry, and those peers send this way, the server's store
// for users who were offline among them. One page-mode chat per peer, at
// most kMaxPeers; texts are bounded as in sessions.
class PageMessages : public QObject, public Ovra::Events::Object {
    Q_OBJECT
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    static constexpr int kMaxPeers = 100;

    PageMessages(const SmartPtr<Ovra::Sip::StackPtr>& stack, QObject* parent = nullptr);
    ~PageMessages() override;

    // Sends the text in one MESSAGE; false when it cannot go at all.
    bool send(const QString& peer, const QString& text);

signals:
    // A text a peer sent, its sender the MESSAGE's.
    void received(const Corlen::Chats::ChatMessage& message);

private:
    using ChatRef = SmartPtr<Ovra::IM::ChatPtr>;

    ChatRef chatWith(const QString& peer);
    void keep(const QString& peer, const ChatRef& chat);
    void onNewChat(ChatRef chat, Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>> participants);
    void onMessage(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr> sender, SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onSent(SmartPtr<Ovra::IM::OutgoingMessagePtr> message);
    void onFailed(SmartPtr<Ovra::IM::OutgoingMessagePtr> message);

    SmartPtr<Ovra::Sip::Pager::MessengerPtr> m_Messenger;
    QHash<QString, ChatRef> m_Chats;  // by lower-case peer
    QList<QString> m_Order;           // oldest first
};

}  // namespace SipService
}  // namespace Corlen
