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
    Signal* m_Signal;
    EventRegistration* m_SignalSource;
};

// Base of every object whose member functions are connected to signals.
// Destroying it disconnects them and drops the queued calls aimed at it, so
// no call reaches a dead object.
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
