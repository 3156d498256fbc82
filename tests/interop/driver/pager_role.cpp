#include "tests/interop/driver/pager_role.h"

#include <algorithm>

#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

namespace {

std::string text(const Ovra::Bytes& b) { return b.isNull() ? std::string() : std::string(b.Ptr(), b.Length()); }

}  // namespace

PagerRole::PagerRole(Driver& driver, const std::string& ignoredSmsUser)
    : messenger(new Ovra::Sip::Pager::MessengerPtr(Ovra::Bytes::Copy(ignoredSmsUser.data(),
                                                                    static_cast<int>(ignoredSmsUser.size())),
                                                   0xA7)) {
    messenger->Initialize(driver.stack());
    Ovra::Events::Connect(messenger->sigNewChat, this, &PagerRole::onNewChat);
    Ovra::Events::Connect(messenger->sigNotificationReceived, this, &PagerRole::onNotification);
}

PagerRole::~PagerRole() {
    TestSupport::spinUntil([&] {
        for (const ChatRef& chat : chats)
            if (!static_cast<Ovra::Sip::Pager::ChatPtr*>(chat.Raw())->m_Queue.isEmpty()) return false;
        return true;
    });
    for (const ChatRef& chat : chats) chat->Close();
}

void PagerRole::watch(const ChatRef& chat) {
    Ovra::Events::Connect(chat->sigOpened, this, &PagerRole::onOpened);
    Ovra::Events::Connect(chat->sigIncomingMessage, this, &PagerRole::onMessage);
    Ovra::Events::Connect(chat->sigIsComposing, this, &PagerRole::onIsComposing);
    chats.push_back(chat);
}

void PagerRole::watch(const SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr>& message) {
    Ovra::Events::Connect(message->sigSuccess, this, &PagerRole::onSuccess);
    Ovra::Events::Connect(message->sigFailed, this, &PagerRole::onFailed);
}

PagerRole::SmartPtr<Ovra::Sip::Pager::ChatPtr> PagerRole::open(const std::string& peer, bool cpim) {
    SmartPtr<Ovra::Sip::Pager::ChatPtr> chat(
        static_cast<Ovra::Sip::Pager::ChatPtr*>(messenger->initializeChat().Raw()));
    Participants one;
    one.Append(SmartPtr<Ovra::IM::ParticipantPtr>(new Ovra::IM::ParticipantPtr));
    one[0]->m_Uri = Ovra::Sip::parseUri(Ovra::Bytes::Copy(peer.data(), static_cast<int>(peer.size())));
    chat->Open(one, Ovra::Bytes(), false, cpim);
    watch(ChatRef(chat.Raw()));
    return chat;
}

PagerRole::SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr> PagerRole::send(
    const SmartPtr<Ovra::Sip::Pager::ChatPtr>& chat, const std::string& body, bool sms) {
    SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr> m(
        static_cast<Ovra::Sip::Pager::OutgoingMessagePtr*>(chat->createNewOutgoingMessage(sms).Raw()));
    m->setBody(Ovra::Bytes::Copy(body.data(), static_cast<int>(body.size())));
    const SmartPtr<Ovra::IM::ParticipantPtr> peer = chat->m_Participants->getParticipant(0u);
    if (!peer.isNull()) m->setTo(peer->m_Uri);
    watch(m);
    m->Send();
    return m;
}

bool PagerRole::saw(const std::string& entry, int timeoutMs) const {
    return TestSupport::spinUntil([&] { return std::find(seen.begin(), seen.end(), entry) != seen.end(); },
                                  timeoutMs);
}

std::string PagerRole::seenText() const {
    std::string out;
    for (const std::string& s : seen) out += "[" + s + "] ";
    return out;
}

void PagerRole::onNewChat(ChatRef chat, Participants participants) {
    seen.push_back("new " + text(participants[0]->m_Uri->toString(false)) + " " + text(chat->getSubject()));
    watch(chat);
    if (accept) chat->Accept();
}

void PagerRole::onOpened(ChatRef) { seen.push_back("opened"); }

void PagerRole::onMessage(ChatRef, SmartPtr<Ovra::Sip::UriPtr> uri, SmartPtr<Ovra::IM::IncomingMessagePtr> message) {
    seen.push_back("message " + text(uri->toString(false)) + " " + text(message->getContent()) + probed());
    messages.push_back(message);
    Ovra::Events::Connect(message->sigCompleted, this, &PagerRole::onCompleted);
}

void PagerRole::onCompleted(SmartPtr<Ovra::IM::IncomingMessagePtr>) { seen.push_back("completed" + probed()); }

void PagerRole::onIsComposing(ChatRef, SmartPtr<Ovra::Sip::UriPtr>, bool active) {
    if (active) seen.push_back("typing");
}

void PagerRole::onNotification(SmartPtr<Ovra::IM::IncomingMessagePtr> message) {
    seen.push_back("notification " + text(message->getContentType()));
}

void PagerRole::onSuccess(SmartPtr<Ovra::IM::OutgoingMessagePtr>) { seen.push_back("success"); }

void PagerRole::onFailed(SmartPtr<Ovra::IM::OutgoingMessagePtr>) { seen.push_back("failed"); }

}  // namespace Interop
