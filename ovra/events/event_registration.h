#pragma once

#include <type_traits>

#include "ovra/events/event_package.h"
#include "ovra/events/method_handle.h"

namespace Ovra {
namespace Events {

class Object;
class SignalRef;

namespace Detail {

// How an emission hands an argument on: references stay references (so a
// slot may write to a bool& of the emitter), values go by const reference.
template <typename A>
using Param = std::conditional_t<std::is_reference_v<A>, A, const A&>;

// What a directly called slot receives: its own copy, except through a
// non-const reference, which reaches the emitter's own variable.
template <typename A>
using DirectCopy = std::conditional_t<
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>, A,
    std::decay_t<A>>;

}  // namespace Detail

// One connection in a signal's chain.
class EventRegistration {
public:
    explicit EventRegistration(Object* target) : m_Target(target) {}
    virtual ~EventRegistration() = default;

    EventRegistration(const EventRegistration&) = delete;
    EventRegistration& operator=(const EventRegistration&) = delete;

    virtual MethodHandle Handle() const = 0;
    // Null when the registration holds a plain function.
    Object* Target() const { return m_Target; }

    EventRegistration* m_Next = nullptr;
    EventRegistration* m_Previous = nullptr;
    // The target's record of this connection.
    SignalRef* m_TargetRecord = nullptr;

private:
    Object* m_Target;
};

// A connection of a signal with arguments A...: builds the pending call of
// one emission, or runs the slot at once with copies of the arguments.
template <typename... A>
class EventRegistrationN : public EventRegistration {
public:
    static_assert((!std::is_rvalue_reference_v<A> && ...),
                  "signal arguments are values or lvalue references");

    using EventRegistration::EventRegistration;

    virtual EventPackage* MakePackage(Detail::Param<A>... args) = 0;
    virtual void Execute(Detail::Param<A>... args) = 0;
};

// A plain function connected to a signal.
template <typename... A>
class EventRegistrationFunction : public EventRegistrationN<A...> {
public:
    using Function = void (*)(A...);

    explicit EventRegistrationFunction(Function function)
        : EventRegistrationN<A...>(nullptr), m_Function(function) {}

    MethodHandle Handle() const override { return MethodHandle(m_Function); }
    EventPackage* MakePackage(Detail::Param<A>... args) override {
        return new EventPackageFunction<A...>(m_Function, args...);
    }
    void Execute(Detail::Param<A>... args) override {
        m_Function(Detail::DirectCopy<A>(args)...);
    }

private:
    Function m_Function;
};

// A member function of a target of type T connected to a signal.
template <typename T, typename... A>
class EventRegistrationImpl : public EventRegistrationN<A...> {
public:
    using Method = void (T::*)(A...);

    EventRegistrationImpl(T* m_T, Method method)
        : EventRegistrationN<A...>(m_T), m_T(m_T), m_Method(method) {
        Detail::checkTarget(m_T);
    }

    MethodHandle Handle() const override { return MethodHandle(m_Method); }
    EventPackage* MakePackage(Detail::Param<A>... args) override {
        return new EventPackageImpl<T, A...>(m_T, m_Method, args...);
    }
    // Touches nothing of this registration after the call: the slot may
    // remove it.
    void Execute(Detail::Param<A>... args) override {
        (m_T->*m_Method)(Detail::DirectCopy<A>(args)...);
    }

private:
    T* m_T;
    Method m_Method;
};

// The numbered names, by argument count.
using EventRegistration0 = EventRegistrationN<>;
template <typename A1>
using EventRegistration1 = EventRegistrationN<A1>;
template <typename A1, typename A2>
using EventRegistration2 = EventRegistrationN<A1, A2>;
template <typename A1, typename A2, typename A3>
using EventRegistration3 = EventRegistrationN<A1, A2, A3>;
template <typename A1, typename A2, typename A3, typename A4>
using EventRegistration4 = EventRegistrationN<A1, A2, A3, A4>;
template <typename A1, typename A2, typename A3, typename A4, typename A5>
using EventRegistration5 = EventRegistrationN<A1, A2, A3, A4, A5>;

template <typename T>
using EventRegistrationImpl0 = EventRegistrationImpl<T>;
template <typename T, typename A1>
using EventRegistrationImpl1 = EventRegistrationImpl<T, A1>;
template <typename T, typename A1, typename A2>
using EventRegistrationImpl2 = EventRegistrationImpl<T, A1, A2>;
template <typename T, typename A1, typename A2, typename A3>
using EventRegistrationImpl3 = EventRegistrationImpl<T, A1, A2, A3>;
template <typename T, typename A1, typename A2, typename A3, typename A4>
using EventRegistrationImpl4 = EventRegistrationImpl<T, A1, A2, A3, A4>;
template <typename T, typename A1, typename A2, typename A3, typename A4, typename A5>
using EventRegistrationImpl5 = EventRegistrationImpl<T, A1, A2, A3, A4, A5>;

}  // namespace Events
}  // namespace Ovra
