#pragma once

#include <functional>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/services/mwi/mwi.h"

namespace Corlen {
namespace ServiceSupport {
class BackOff;
}
namespace SipService {

using ServiceSupport::BackOff;

// Follows the user's voice mail box through a "message-summary"
// subscription (RFC 3842): every NOTIFY's counts are reported; a
// subscription that ends is made again with back-off until stop().
class MessageWaitingWatch : public Ovra::Events::Object {
public:
    using MwiPtr = Ovra::Sip::Service::MwiPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Counts {
        int newVoice = 0;
        int oldVoice = 0;
        int newVideo = 0;
        int oldVideo = 0;
        bool waiting = false;

        bool operator==(const Counts& other) const {
            return newVoice == other.newVoice && oldVoice == other.oldVoice && newVideo == other.newVideo &&
                   oldVideo == other.oldVideo && waiting == other.waiting;
        }
    };

    MessageWaitingWatch(const SmartPtr<Ovra::Sip::StackPtr>& stack, int retryFirstMs, int retryCapMs,
                        std::function<void(const Counts&)> changed);
    ~MessageWaitingWatch() override;

    bool start();
    // Unsubscribes; nothing is reported afterwards.
    void stop();

    void onActive(SmartPtr<MwiPtr> service);
    void onInactive(SmartPtr<MwiPtr> service, bool wasPending);
    void onSummary(SmartPtr<MwiPtr> service, MwiPtr::Summary summary, bool waiting);

    // The counts a summary gives.
    static Counts countsOf(const MwiPtr::Summary& summary, bool waiting);

private:
    void renew();

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    std::function<void(const Counts&)> m_Changed;
    SmartPtr<MwiPtr> m_Service;
    BackOff* m_BackOff;
    bool m_Stopped = false;
};

}  // namespace SipService
}  // namespace Corlen
