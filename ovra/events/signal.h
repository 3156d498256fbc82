#pragma once

#include "ovra/events/event_registration.h"
#include "ovra/events/object.h"

namespace Ovra {
namespace Events {

// 0 (and any value but 1 and 2) runs each slot at once, in connection order;
// 1 queues one call per connection at the end of the event loop's queue;
// 2 queues them ahead of all ordinary queued calls, behind earlier ones of
// style 2.
typedef unsigned int call_style_t;
enum : call_style_t { CallDirect = 0, CallQueued = 1, CallQueuedFirst = 2 };

// Base of all signals: the chain of connections in connection order.
// Destroying a signal disconnects its slots and drops its queued calls.
// A hub's signal may reach one target per live call, and a hub may be the
// target of as many signals: connecting searches whichever side is shorter.
class Signal {
public:
    Signal() = default;
    virtual ~Signal();

    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Appends the registration unless the same target and function are
    // connected already, in which case it is deleted; true either way unless
    // the target refuses it.
    bool addRegistration(EventRegistration* registration, Object* target);
    // Disconnects target's function; false when it is not connected.
    bool removeRegistration(Object* target, const MethodHandle& handle);
    // Unlinks and deletes one registration; the target is not told (it is
    // the target that is going away).
    bool removeRegistration(EventRegistration* registration);

    bool hasRegistrations() const { return m_First != nullptr; }

protected:
    // One emission in progress. Slots run during it may remove connections
    // or destroy the signal; the signal keeps the emission's cursor valid
    // and tells it when it is gone.
    class Emission {
    public:
        explicit Emission(Signal& signal);
        ~Emission();
        Emission(const Emission&) = delete;
        Emission& operator=(const Emission&) = delete;

        // The next registration to reach, or null at the end.
        EventRegistration* advance();
        bool signalDestroyed() const { return m_Signal == nullptr; }

    private:
        friend class Signal;
        Signal* m_Signal;
        Emission* m_Outer;
        EventRegistration* m_Next;
    };

    // Hands a queued call to the global event loop (style 1 or 2).
    void queue(EventPackage* package, call_style_t style) const;

    static bool isQueued(call_style_t style) {
        return style == CallQueued || style == CallQueuedFirst;
    }

private:
    void unlink(EventRegistration* registration);
    // The registration of target's function (target null: a plain
    // function), through the shorter of this chain and the target's records.
    EventRegistration* find(const Object* target, const MethodHandle& handle) const;

    EventRegistration* m_First = nullptr;
    EventRegistration* m_Last = nullptr;
    unsigned int m_Count = 0;
    Emission* m_Emissions = nullptr;
};

// A signal with arguments A...; emitting takes the arguments and a call
// style.
template <typename... A>
class SignalN : public Signal {
public:
    void operator()(Detail::Param<A>... args, call_style_t style) {
        if (!hasRegistrations()) return;
        Emission emission(*this);
        while (EventRegistration* registration = emission.advance()) {
            auto* slot = static_cast<EventRegistrationN<A...>*>(registration);
            if (isQueued(style)) {
                queue(slot->MakePackage(args...), style);
            } else {
                slot->Execute(args...);
                if (emission.signalDestroyed()) return;
            }
        }
    }
};

class Signal0 : public SignalN<> {};
template <typename A1>
class Signal1 : public SignalN<A1> {};
template <typename A1, typename A2>
class Signal2 : public SignalN<A1, A2> {};
template <typename A1, typename A2, typename A3>
class Signal3 : public SignalN<A1, A2, A3> {};
template <typename A1, typename A2, typename A3, typename A4>
class Signal4 : public SignalN<A1, A2, A3, A4> {};
template <typename A1, typename A2, typename A3, typename A4, typename A5>
class Signal5 : public SignalN<A1, A2, A3, A4, A5> {};

namespace Detail {
// Reports a null target handed to Connect.
void checkConnectTarget(const void* t);
}  // namespace Detail

// Connects target's member function to the signal; connecting the same pair
// twice leaves one connection. A null target is reported and not connected.
template <typename T, typename M, typename... A>
bool Connect(SignalN<A...>& signal, T* t, void (M::*method)(A...)) {
    Detail::checkConnectTarget(t);
    if (!t) return false;
    M* target = t;
    return signal.addRegistration(new EventRegistrationImpl<M, A...>(target, method), target);
}

// Connects a plain function to the signal.
template <typename... A>
bool Connect(SignalN<A...>& signal, void (*function)(A...)) {
    return signal.addRegistration(new EventRegistrationFunction<A...>(function), nullptr);
}

template <typename T, typename M, typename... A>
bool Disconnect(SignalN<A...>& signal, T* target, void (M::*method)(A...)) {
    M* m = target;
    return signal.removeRegistration(m, MethodHandle(method));
}

template <typename... A>
bool Disconnect(SignalN<A...>& signal, void (*function)(A...)) {
    return signal.removeRegistration(static_cast<Object*>(nullptr), MethodHandle(function));
}

}  // namespace Events
}  // namespace Ovra
