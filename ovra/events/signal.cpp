#include "ovra/events/signal.h"

#include "ovra/core/assert.h"
#include "ovra/events/eventloop.h"

OVRA_LOG_SOURCE("ovra/events/signal")

namespace Ovra {
namespace Events {

namespace Detail {

void checkTarget(const void* m_T) { OVRA_ASSERT(m_T, "Signal/Slot error"); }

void checkConnectTarget(const void* t) { OVRA_ASSERT(t, "Illegal signal/slot"); }

}  // namespace Detail

Signal::Emission::Emission(Signal& signal)
    : m_Signal(&signal), m_Outer(signal.m_Emissions), m_Next(signal.m_First) {
    signal.m_Emissions = this;
}

Signal::Emission::~Emission() {
    // Emissions nest strictly, so this one is innermost.
    if (m_Signal) m_Signal->m_Emissions = m_Outer;
}

EventRegistration* Signal::Emission::advance() {
    EventRegistration* current = m_Next;
    if (current) m_Next = current->m_Next;
    return current;
}

Signal::~Signal() {
    for (Emission* emission = m_Emissions; emission; emission = emission->m_Outer)
        emission->m_Signal = nullptr;
    m_Emissions = nullptr;
    m_Last = nullptr;
    m_Count = 0;
    while (EventRegistration* registration = m_First) {
        m_First = registration->m_Next;
        if (Object* target = registration->Target()) target->removeSignal(this, registration);
        delete registration;
    }
    if (_globalEventloop) _globalEventloop->removeEventsBySource(this);
}

EventRegistration* Signal::find(const Object* target, const MethodHandle& handle) const {
    if (target && target->signalCount() < m_Count) return target->findRegistration(this, handle);
    for (EventRegistration* r = m_First; r; r = r->m_Next)
        if (r->Target() == target && r->Handle() == handle) return r;
    return nullptr;
}

bool Signal::addRegistration(EventRegistration* registration, Object* target) {
    if (find(target, registration->Handle())) {
        delete registration;
        return true;
    }
    if (target && !target->addSignal(this, registration)) {
        delete registration;
        return false;
    }
    registration->m_Previous = m_Last;
    registration->m_Next = nullptr;
    if (m_Last)
        m_Last->m_Next = registration;
    else
        m_First = registration;
    m_Last = registration;
    ++m_Count;
    // An emission that was about to finish reaches the new slot too.
    for (Emission* emission = m_Emissions; emission; emission = emission->m_Outer) {
        if (!emission->m_Next) emission->m_Next = registration;
    }
    return true;
}

bool Signal::removeRegistration(Object* target, const MethodHandle& handle) {
    EventRegistration* r = find(target, handle);
    if (!r) return false;
    unlink(r);
    if (target) target->removeSignal(this, r);
    delete r;
    return true;
}

bool Signal::removeRegistration(EventRegistration* registration) {
    if (!registration) return false;
    unlink(registration);
    delete registration;
    return true;
}

void Signal::unlink(EventRegistration* registration) {
    for (Emission* emission = m_Emissions; emission; emission = emission->m_Outer) {
        if (emission->m_Next == registration) emission->m_Next = registration->m_Next;
    }
    if (registration->m_Previous)
        registration->m_Previous->m_Next = registration->m_Next;
    else
        m_First = registration->m_Next;
    if (registration->m_Next)
        registration->m_Next->m_Previous = registration->m_Previous;
    else
        m_Last = registration->m_Previous;
    --m_Count;
    registration->m_Next = registration->m_Previous = nullptr;
}

void Signal::queue(EventPackage* package, call_style_t style) const {
    if (!package) return;
    package->m_Source = this;
    package->m_Priority = style == CallQueuedFirst;
    if (!_globalEventloop) {
        // Without a loop the call could never run; it is dropped.
        OVRA_ERROR << "Assertion 'this' failed: \"Eventloop already destroyed!\"";
        Core::Logging::do_backtrace();
        delete package;
        return;
    }
    _globalEventloop->addEvent(package);
}

}  // namespace Events
}  // namespace Ovra
