#include "platform/corlen/sip_service/message_waiting_watch.h"

#include "ovra/core/log.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/service_support/back_off.h"

OVRA_LOG_SOURCE("corlen/sip_service/message_waiting_watch")

namespace Corlen {
namespace SipService {

using Ovra::Sip::Service::MwiMessagesInfo;

MessageWaitingWatch::MessageWaitingWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, int retryFirstMs,
                                         int retryCapMs, std::function<void(const Counts&)> changed)
    : m_Stack(stack),
      m_Changed(std::move(changed)),
      m_BackOff(new BackOff(retryFirstMs, retryCapMs, [this] { renew(); })) {}

MessageWaitingWatch::~MessageWaitingWatch() {
    m_Stopped = true;
    delete m_BackOff;
    m_Service = nullptr;
}

bool MessageWaitingWatch::start() {
    m_Stopped = false;
    // A fresh service each time: one that ended does not start again.
    m_Service = SmartPtr<MwiPtr>(new MwiPtr);
    Ovra::Events::Connect(m_Service->sigActive, this, &MessageWaitingWatch::onActive);
    Ovra::Events::Connect(m_Service->sigInactive, this, &MessageWaitingWatch::onInactive);
    Ovra::Events::Connect(m_Service->sigSummary, this, &MessageWaitingWatch::onSummary);
    return m_Service->Initialize(m_Stack, MwiPtr::Active) && m_Service->Start();
}

void MessageWaitingWatch::renew() {
    if (m_Stopped) return;
    if (!start()) m_BackOff->schedule();
}

void MessageWaitingWatch::stop() {
    m_Stopped = true;
    m_BackOff->reset();
    if (!m_Service.isNull()) m_Service->Stop();
}

void MessageWaitingWatch::onActive(SmartPtr<MwiPtr> service) {
    if (service.Raw() == m_Service.Raw() && !m_Stopped) m_BackOff->reset();
}

void MessageWaitingWatch::onInactive(SmartPtr<MwiPtr> service, bool) {
    if (service.Raw() != m_Service.Raw() || m_Stopped) return;
    OVRA_INFO << "The message summary subscription ended; subscribing again";
    m_BackOff->schedule();
}

void MessageWaitingWatch::onSummary(SmartPtr<MwiPtr> service, MwiPtr::Summary summary, bool waiting) {
    if (service.Raw() != m_Service.Raw() || m_Stopped) return;
    m_Changed(countsOf(summary, waiting));
}

MessageWaitingWatch::Counts MessageWaitingWatch::countsOf(const MwiPtr::Summary& summary, bool waiting) {
    Counts counts;
    counts.waiting = waiting;
    for (auto it = summary.begin(); it != summary.end(); ++it) {
        const MwiMessagesInfo& info = it.value();
        if (it.key() == Ovra::Sip::Service::VoiceMessages) {
            counts.newVoice = info.newMessages;
            counts.oldVoice = info.oldMessages;
        } else if (it.key() == Ovra::Sip::Service::VideoMessages) {
            counts.newVideo = info.newMessages;
            counts.oldVideo = info.oldMessages;
        }
    }
    return counts;
}

}  // namespace SipService
}  // namespace Corlen
