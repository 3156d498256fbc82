#pragma once

namespace Ovra {
namespace Events {

class EventRegistration;
class MethodHandle;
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

    // The signal's registration of this object's function; null when there
    // is none. A signal asks here when this object has fewer connections
    // than it has itself.
    EventRegistration* findRegistration(const Signal* signal, const MethodHandle& handle) const;
    unsigned int signalCount() const { return m_SignalCount; }

private:
    SignalRef* m_Signals = nullptr;
    unsigned int m_SignalCount = 0;
};

}  // namespace Events
}  // namespace Ovra
