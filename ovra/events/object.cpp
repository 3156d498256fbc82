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
    while (SignalRef* record = m_Signals) {
        m_Signals = record->m_Next;
        record->m_Signal->removeRegistration(record->m_SignalSource);
        delete record;
    }
    if (_globalEventloop) _globalEventloop->removeEventsByTarget(this);
}

bool Object::addSignal(Signal* signal, EventRegistration* registration) {
    SignalRef** end = &m_Signals;
    for (; *end; end = &(*end)->m_Next) {
        if ((*end)->m_Signal == signal && (*end)->m_SignalSource == registration) return true;
    }
    *end = new SignalRef(signal, registration);
    return true;
}

void Object::removeSignal(Signal* signal, EventRegistration* registration) {
    for (SignalRef** at = &m_Signals; *at; at = &(*at)->m_Next) {
        SignalRef* record = *at;
        if (record->m_Signal == signal && record->m_SignalSource == registration) {
            *at = record->m_Next;
            delete record;
            return;
        }
    }
}

}  // namespace Events
}  // namespace Ovra
