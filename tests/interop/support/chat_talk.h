#pragma once

// A listener of chats for the chat interop cases.

#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/imdn/imdn.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/support/interop_test.h"

namespace Interop {

// What travels in the chats it watches: messages and how they end, typing
// states, notifications and participant changes.
class ChatTalk : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    using Chat = SmartPtr<Ovra::IM::ChatPtr>;
    using MessageRef = SmartPtr<Ovra::IM::IncomingMessagePtr>;

    static std::string text(const SmartPtr<Ovra::Sip::UriPtr>& u) {
        return u.isNull() ? "" : str(u->toString(false));
    }

    void watch(Ovra::IM::ChatPtr& chat) {
        Ovra::Events::Connect(chat.sigIncomingMessage, this, &ChatTalk::onMessage);
        Ovra::Events::Connect(chat.sigIsComposing, this, &ChatTalk::onComposing);
        Ovra::Events::Connect(chat.sigDispositionNotification, this, &ChatTalk::onNotification);
        Ovra::Events::Connect(chat.m_Participants->sigParticipantModified, this, &ChatTalk::onModified);
    }
    void onMessage(Chat, SmartPtr<Ovra::Sip::UriPtr> sender, MessageRef message) {
        // A CPIM marker comes unwrapped: only its completion counts.
        if (str(message->getContent()) != "marker") events.push_back("message " + text(sender));
        messages.push_back(message);
        Ovra::Events::Connect(message->sigCompleted, this, &ChatTalk::onCompleted);
        Ovra::Events::Connect(message->sigFailed, this, &ChatTalk::onFailed);
    }
    void onCompleted(MessageRef m) {
        const std::string content = str(m->getContent());
        events.push_back("completed " + str(m->getContentType()) + " " +
                         (content.size() <= 200 ? content : std::to_string(content.size()) + " bytes"));
    }
    void onFailed(MessageRef m) { events.push_back("failed " + std::to_string(m->getContent().Length())); }
    void onComposing(Chat, SmartPtr<Ovra::Sip::UriPtr> who, bool active) {
        events.push_back("composing " + text(who) + (active ? " true" : " false"));
    }
    void onNotification(SmartPtr<Ovra::IMDN::ImdnPtr> n) {
        events.push_back("imdn " + std::to_string(n->Type()) + " " + str(n->MessageId()));
    }
    void onModified(SmartPtr<Ovra::IM::ParticipantsPtr>, SmartPtr<Ovra::IM::ParticipantPtr> p) {
        modified.push_back(text(p->m_Uri));
    }
    bool has(const std::string& e) const {
        for (const std::string& x : events)
            if (x == e) return true;
        return false;
    }

    std::vector<std::string> events;
    std::vector<std::string> modified;
    std::vector<MessageRef> messages;
};

}  // namespace Interop
