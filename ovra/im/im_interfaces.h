#pragma once

// The instant-messaging interfaces through which the core library sees
// chats, participants, messengers and messages, whether they run over MSRP
// sessions or as page-mode SIP MESSAGEs. Header-only: implementations fill
// the data members and replace the defaults they serve.

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/log.h"
#include "ovra/core/refcount.h"
#include "ovra/cpim/cpim.h"
#include "ovra/date/date.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/imdn/imdn.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace IM {

class ChatPtr;
class IncomingMessagePtr;
class OutgoingMessagePtr;

// One member of a chat with the typing state we last heard from it.
class ParticipantPtr : public Events::Object, public Core::RefCountable {
public:
    ParticipantPtr() = default;
    ~ParticipantPtr() override = default;

    // Replaces the typing state (empty clears it); when the new one's
    // refresh runs out, the participant reports itself modified.
    void setIsComposing(Core::Refcounting::SmartPtr<IsComposing::InfoPtr> info) {
        m_IsComposing = info;
        if (!m_IsComposing.isNull())
            Events::Connect(m_IsComposing->TimeoutSignal, this,
                            &ParticipantPtr::cbIsComposingTimeout);
    }

    // The information keeps its value: it knows itself whether it is still
    // active.
    void cbIsComposingTimeout(Core::Refcounting::SmartPtr<IsComposing::InfoPtr>) {
        sigContactModified(Core::Refcounting::SmartPtr<ParticipantPtr>(this), Events::CallQueued);
    }

    Core::Refcounting::SmartPtr<Sip::UriPtr> m_Uri;
    Bytes m_DisplayName;
    // Set by the application; 3 marks a participant already in the chat, 0
    // and 4 ones that are not.
    uint32_t m_Status = 0;
    Core::Refcounting::SmartPtr<IsComposing::InfoPtr> m_IsComposing;

    Events::Signal1<Core::Refcounting::SmartPtr<ParticipantPtr> > sigContactModified;
};

// A chat's participants in the order they were added. Duplicates are the
// caller's business: test Contains first.
class ParticipantsPtr : public Events::Object, public Core::RefCountable {
public:
    using ParticipantRef = Core::Refcounting::SmartPtr<ParticipantPtr>;
    using ListRef = Core::Refcounting::SmartPtr<ParticipantsPtr>;

    ParticipantsPtr() = default;
    ~ParticipantsPtr() override = default;

    // Whether some participant has the same URI by value.
    bool Contains(const ParticipantRef& participant) const {
        return !findByUri(participant->m_Uri).isNull();
    }

    bool addParticipant(const ParticipantRef& participant) {
        m_List.Append(participant);
        Events::Connect(participant->sigContactModified, this, &ParticipantsPtr::cbContactModified);
        sigParticipantAdded(ListRef(this), participant, Events::CallQueued);
        return true;
    }

    ParticipantRef getParticipant(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri) const {
        return findByUri(uri);
    }

    ParticipantRef getParticipant(unsigned int index) const {
        return index < m_List.Count() ? m_List[index] : ParticipantRef();
    }

    // Only the very object counts here, not an equal URI.
    bool contactModified(const ParticipantRef& participant) {
        for (const ParticipantRef& member : m_List) {
            if (member.Raw() == participant.Raw()) {
                sigParticipantModified(ListRef(this), participant, Events::CallQueued);
                break;
            }
        }
        return true;
    }

    void cbContactModified(ParticipantRef participant) { contactModified(participant); }

    Container::List<ParticipantRef> m_List;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantAdded;
    // Nothing in the library emits it; it is there for the application.
    Events::Signal2<ListRef, ParticipantRef> sigParticipantNotice;
    Events::Signal2<ListRef, ParticipantRef> sigParticipantModified;

private:
    // URIs are the same when neither orders before the other; two empty
    // ones are the same, an empty one is never a set one.
    static bool sameUri(const Core::Refcounting::SmartPtr<Sip::UriPtr>& a,
                        const Core::Refcounting::SmartPtr<Sip::UriPtr>& b) {
        return !(a < b) && !(b < a);
    }

    ParticipantRef findByUri(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri) const {
        for (const ParticipantRef& member : m_List)
            if (sameUri(member->m_Uri, uri)) return member;
        return ParticipantRef();
    }
};

// One chat as the application sees it, however it is carried.
class ChatPtr : public Events::Object, public Core::RefCountable {
public:
    // Scoped: the state Open would clash with the operation Open.
    enum class ChatState : int32_t {
        Closed = 0,
        Evaluating = 1,   // an incoming chat waits for the application
        Answering = 2,    // accepted; the answer is under way
        Opening = 3,      // our invitation is under way
        Negotiating = 4,  // the carrier reported progress
        Open = 5,
        Closing = 6,  // entered and left in one step
        End = 7       // no implementation enters it
    };

    // The name a state logs as; "UNKNOWN" beyond the last.
    static const char* StateName(int state) {
        static const char* const kNames[] = {"Closed",      "Evaluating", "Answering", "Opening",
                                             "Negotiating", "Open",       "Closing",   "End"};
        return state >= 0 && state <= static_cast<int>(ChatState::End) ? kNames[state] : "UNKNOWN";
    }

    using ChatRef = Core::Refcounting::SmartPtr<ChatPtr>;
    using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;
    using ParticipantRef = Core::Refcounting::SmartPtr<ParticipantPtr>;

    ChatPtr() : m_State(ChatState::Closed), m_Participants(new ParticipantsPtr) {
        OVRA_LOG_AT("ovra/im/im_interfaces", Core::Logging::LevelInfo, "AppLogger") << "ChatPtr()";
    }
    virtual ~ChatPtr() {
        OVRA_LOG_AT("ovra/im/im_interfaces", Core::Logging::LevelInfo, "AppLogger") << "~ChatPtr()";
    }

    virtual bool Open(const Container::List<ParticipantRef>& participants, const Bytes& subject,
                      bool forceGroupChat, bool cpimInInvite) = 0;
    virtual bool Close() = 0;
    virtual bool Accept() = 0;
    virtual bool Reject() = 0;
    virtual bool Ignore() = 0;
    virtual bool setMaximumIncomingMessageSize(uint64_t) { return false; }
    virtual uint64_t getMaximumOutgoingMessageSize() const { return 0; }
    virtual void sendTypingNotification(bool active) = 0;
    virtual bool isTypingActive() const { return false; }
    virtual void sendDispositionNotification(const Bytes& /*messageId*/, const Date& /*dateTime*/,
                                             IMDN::ImdnType /*type*/, bool /*overChat*/) {}
    virtual Bytes getInviteId() const { return Bytes(); }
    virtual CPIM::Message getCpimMsg() const { return CPIM::Message(); }
    virtual Core::Refcounting::SmartPtr<OutgoingMessagePtr> createNewOutgoingMessage(bool) = 0;
    virtual bool isOpen() const = 0;
    virtual Bytes getSubject() const = 0;
    virtual bool isGroupChat() const { return false; }
    virtual bool isSMSMessage() const { return false; }
    virtual Bytes SMSMessage() const { return Bytes(); }
    virtual UriRef getGroupChatId() const { return UriRef(); }
    virtual bool addParticipants(const Core::Refcounting::SmartPtr<ParticipantsPtr>&) {
        return false;
    }
    virtual bool removeParticipants(const Core::Refcounting::SmartPtr<ParticipantsPtr>&) {
        return false;
    }
    virtual Container::List<Core::Refcounting::SmartPtr<Sip::UriHeaderPtr> >&
    getPAssertedIdentities() {
        return m_AssertedIdentities;
    }

    ChatState m_State;
    // Created with the chat and living as long as it.
    Core::Refcounting::SmartPtr<ParticipantsPtr> m_Participants;
    // P-Asserted-Identity of the request that started an incoming chat.
    Container::List<Core::Refcounting::SmartPtr<Sip::UriHeaderPtr> > m_AssertedIdentities;

    Events::Signal1<ChatRef> sigProgress;
    Events::Signal1<ChatRef> sigOpened;
    // The SIP status of the response that ended the chat, 0 without one.
    Events::Signal2<ChatRef, int> sigClosed;
    Events::Signal3<ChatRef, UriRef, Core::Refcounting::SmartPtr<IncomingMessagePtr> >
        sigIncomingMessage;
    Events::Signal3<ChatRef, UriRef, bool> sigIsComposing;
    Events::Signal1<Core::Refcounting::SmartPtr<IMDN::ImdnPtr> > sigDispositionNotification;
    // Nothing in the library emits these two; they are there for the
    // application.
    Events::Signal2<ChatRef, ParticipantRef> sigParticipantNotice1;
    Events::Signal2<ChatRef, ParticipantRef> sigParticipantNotice2;
};

// What incoming and outgoing messages share.
class MessagePtr : public Events::Object, public Core::RefCountable {
public:
    MessagePtr() = default;
    ~MessagePtr() override = default;

    // 1 incoming, 2 outgoing.
    virtual int32_t getDirection() const = 0;
    virtual const Date& getTimestamp() const = 0;
    virtual Bytes getContentType() const = 0;
    virtual Bytes getSubject() const = 0;
};

class IncomingMessagePtr : public MessagePtr {
public:
    using MessageRef = Core::Refcounting::SmartPtr<IncomingMessagePtr>;

    int32_t getDirection() const final { return 1; }
    virtual const Bytes& getContent() const = 0;
    virtual void reservedHook1() = 0;
    virtual void reservedHook2() = 0;
    virtual const Core::Refcounting::SmartPtr<Sip::UriPtr>& getSender() const = 0;
    virtual bool isSMSMessage() const { return false; }
    virtual Bytes SMSMessage() const { return Bytes(); }
    // The Message-Hash of the content.
    virtual Bytes getHash() const { return Bytes(); }
    virtual Bytes getId() const { return Bytes(); }
    virtual Bytes getContentDisposition() const { return Bytes(); }
    // The notifications (delivery, display ...) the sender asks for.
    virtual Container::List<Bytes> getDispositionNotifications() const {
        return Container::List<Bytes>();
    }
    // The sender's DateTime.
    virtual Date getDateTime() const { return Date(); }

    // Percent of the announced size.
    Events::Signal2<MessageRef, int32_t> sigProgress;
    Events::Signal1<MessageRef> sigCompleted;
    Events::Signal1<MessageRef> sigFailed;
};

class OutgoingMessagePtr : public MessagePtr {
public:
    using MessageRef = Core::Refcounting::SmartPtr<OutgoingMessagePtr>;
    using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;

    int32_t getDirection() const final { return 2; }
    virtual int32_t State() const = 0;
    virtual void setBody(const Bytes& body) = 0;
    virtual void setContentType(const Bytes& contentType) = 0;
    virtual void setSubject(const Bytes& subject) = 0;
    virtual void setTo(const UriRef& to) = 0;
    virtual void setFrom(const UriRef& from) = 0;
    virtual void setHash(const Bytes&) {}
    // True when sending started.
    virtual bool Send() = 0;
    virtual UriRef getTo() const = 0;
    virtual int32_t getErrorCode() const = 0;
    virtual int32_t getIsDisplayError() const = 0;
    virtual Bytes getStatusLineText() const = 0;
    virtual Bytes getId() const { return Bytes(); }
    // Only page-mode SMS asks for a delivery report.
    virtual void setDeliveryReport(bool wanted) = 0;
    virtual void setDispositionNotifications(Container::List<Bytes> notifications) = 0;

    Events::Signal1<MessageRef> sigFailed;
    Events::Signal2<MessageRef, int32_t> sigProgress;
    Events::Signal1<MessageRef> sigSuccess;
    UriRef m_Recipient;
    int32_t m_ErrorCode = 0;
    int32_t m_IsDisplayError = 0;
    Bytes m_StatusLineText;
    // The MSRP message keeps its Message-ID here.
    Bytes m_MessageId;
};

// Creates chats and announces the ones remote parties start.
class MessengerPtr : public Events::Object, public Core::RefCountable {
public:
    using ChatRef = Core::Refcounting::SmartPtr<ChatPtr>;

    MessengerPtr() = default;
    ~MessengerPtr() override = default;

    virtual int32_t reservedQuery1() { return 0; }
    virtual int32_t reservedQuery2() { return 0; }
    virtual int32_t reservedQuery3() { return 0; }
    virtual ChatRef rejoinGChat(const Core::Refcounting::SmartPtr<Sip::UriPtr>& /*groupChatUri*/) {
        return ChatRef();
    }
    // A new, closed chat of the messenger's kind.
    virtual ChatRef initializeChat() = 0;

    // A remote party started a chat with these initial participants.
    Events::Signal2<ChatRef, Container::List<Core::Refcounting::SmartPtr<ParticipantPtr> > >
        sigNewChat;
    // A notification arrived outside any chat (page mode only).
    Events::Signal1<Core::Refcounting::SmartPtr<IncomingMessagePtr> > sigNotificationReceived;
};

}  // namespace IM
}  // namespace Ovra
