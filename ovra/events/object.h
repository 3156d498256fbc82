#pragma once

namespace Ovra {
namespace Events {

class EventRegistration;
class Signal;

// One connection as its target records it.
class SignalRef {
public:
    SignalRef(Signal* signal, EventRegistration* registration);

    SignalRef* m_Next = nullptr;
    SignalRef* m_Previous = nullptr;
    Signal* m_Signal;
    EventRegistration* m_SignalSource;
};

// Base of every object whose member functions are connected to signals.
// Destroying it disconnects them and drops the queued calls aimed at it, so
// no call reaches a dead object. A hub such as the SIP stack is the target
// of one connection per live transaction, so its records are linked both
// ways and each registration knows its own: connecting and disconnecting
// cost the same however many there are.
class Object {
public:
    Object() = default;
    // A copy starts without connections: they belong to the original.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    bool addSignal(Signal* signal, EventRegistration* registration);
    void removeSignal(Signal* signal, EventRegistration* registration);

private:
    SignalRef* m_Signals = nullptr;
};

}  // namespace Events
}  // namespace Ovra
