#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/stack.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Service {

// What the presence and voice-quality publishers share: their state and
// the three reports their user connects to.
class PublisherPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    enum State { Idle = 0, Pending = 1, Failed = 2, Active = 3 };

    PublisherPtr() : m_State(Idle) {}
    ~PublisherPtr() override {}

    PublisherPtr(const PublisherPtr&) = delete;
    PublisherPtr& operator=(const PublisherPtr&) = delete;

    virtual bool Initialize(const SmartPtr<StackPtr>& stack) {
        m_Stack = stack;
        return true;
    }
    // etag: an entity tag to resume or refresh; empty to send the document.
    virtual bool Publish(const Bytes& document, const Bytes& etag) = 0;
    virtual bool unpublishOnClose() = 0;
    virtual bool Unpublish() = 0;
    virtual bool Close() = 0;

    int m_State;
    SmartPtr<StackPtr> m_Stack;
    Events::Signal1<SmartPtr<PublisherPtr>> sigPending;
    // The document is in effect; the server's entity tag.
    Events::Signal2<SmartPtr<PublisherPtr>, Bytes> sigPublished;
    // The document is not, or no longer, in effect; true at the end of the
    // publisher's own withdrawal.
    Events::Signal2<SmartPtr<PublisherPtr>, bool> sigInactive;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
