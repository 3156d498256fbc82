#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"

namespace Interop {

class Driver;

// The core library's part towards page-mode messaging: it creates the
// messenger on the driver's stack, accepts new chats or leaves them as the
// case says, and records every signal of the messenger, its chats and the
// messages as text: "new URI SUBJECT", "opened", "message URI CONTENT",
// "completed", "typing" (only the active state: every delivered message
// also ends the peer's typing), "notification TYPE", "success", "failed".
class PagerRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    using ChatRef = SmartPtr<Ovra::IM::ChatPtr>;
    using Participants = Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>>;

    PagerRole(Driver& driver, const std::string& ignoredSmsUser = "");
    // Lets every queued MESSAGE end (a chat closed with one in flight keeps
    // it), then closes the chats.
    ~PagerRole() override;

    // An open chat with one peer, watched.
    SmartPtr<Ovra::Sip::Pager::ChatPtr> open(const std::string& peer, bool cpim);
    // A message of the chat to its peer, sent and watched.
    SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr> send(const SmartPtr<Ovra::Sip::Pager::ChatPtr>& chat,
                                                        const std::string& text, bool sms = false);
    void watch(const SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr>& message);
    // Until that entry was recorded; false at the deadline.
    bool saw(const std::string& entry, int timeoutMs = 10000) const;
    std::string seenText() const;

    void onNewChat(ChatRef chat, Participants participants);
    void onOpened(ChatRef chat);
    void onMessage(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr> uri, SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onCompleted(SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onIsComposing(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr> uri, bool active);
    void onNotification(SmartPtr<Ovra::IM::IncomingMessagePtr> message);
    void onSuccess(SmartPtr<Ovra::IM::OutgoingMessagePtr> message);
    void onFailed(SmartPtr<Ovra::IM::OutgoingMessagePtr> message);

    SmartPtr<Ovra::Sip::Pager::MessengerPtr> messenger;
    // Accept new chats inside sigNewChat.
    bool accept = true;
    // When set, its text is added to "message" and "completed" entries
    // (what the peer had received at that moment, say).
    std::function<std::string()> probe;
    std::vector<std::string> seen;
    std::vector<ChatRef> chats;
    std::vector<SmartPtr<Ovra::IM::IncomingMessagePtr>> messages;

private:
    void watch(const ChatRef& chat);
    std::string probed() const { return probe ? " " + probe() : std::string(); }
};

}  // namespace Interop
