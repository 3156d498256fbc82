#include "ovra/events/object.h"

#include "ovra/core/assert.h"
#include "ovra/events/eventloop.h"
#include "ovra/events/signal.h"

OVRA_LOG_SOURCE("ovra/events/object")

namespace Ovra {
namespace Events {

SignalRef::SignalRef(Signal* signal, EventRegistration* registration)
    : m_Signal(signal), m_SignalSource(registration) {
    OVRA_ASSERT(m_Signal, "Signal/Slot error");
    OVRA_ASSERT(m_SignalSource, "Signal/Slot error");
}

Object::~Object() {
    m_SignalCount = 0;
    while (SignalRef* record = m_Signals) {
        m_Signals = record->m_Next;
        record->m_Signal->removeRegistration(record->m_SignalSource);
        delete record;
    }
    if (_globalEventloop) _globalEventloop->removeEventsByTarget(this);
}

bool Object::addSignal(Signal* signal, EventRegistration* registration) {
    // The signal connects a registration once: no search for a duplicate.
    SignalRef* record = new SignalRef(signal, registration);
    record->m_Next = m_Signals;
    if (m_Signals) m_Signals->m_Previous = record;
    m_Signals = record;
    ++m_SignalCount;
    registration->m_TargetRecord = record;
    return true;
}

EventRegistration* Object::findRegistration(const Signal* signal, const MethodHandle& handle) const {
    for (const SignalRef* record = m_Signals; record; record = record->m_Next)
        if (record->m_Signal == signal && record->m_SignalSource->Handle() == handle)
            return record->m_SignalSource;
    return nullptr;
}

void Object::removeSignal(Signal* signal, EventRegistration* registration) {
    SignalRef* record = registration ? registration->m_TargetRecord : nullptr;
    if (!record || record->m_Signal != signal) return;
    if (record->m_Previous)
        record->m_Previous->m_Next = record->m_Next;
    else
        m_Signals = record->m_Next;
    if (record->m_Next) record->m_Next->m_Previous = record->m_Previous;
    --m_SignalCount;
    registration->m_TargetRecord = nullptr;
    delete record;
}

}  // namespace Events
}  // namespace Ovra
