#pragma once

#include <tuple>
#include <type_traits>

#include "ovra/events/method_handle.h"

namespace Ovra {
namespace Events {

class Object;
class Signal;

namespace Detail {
// Reports a null target of a member-function call.
void checkTarget(const void* m_T);
}  // namespace Detail

// One pending call of a slot: the target and function, and copies of the
// arguments of one emission. Queued calls wait in the event loop's queue,
// linked through m_Next and m_Previous.
class EventPackage {
public:
    explicit EventPackage(Object* target) : m_Target(target) {}
    virtual ~EventPackage() = default;

    EventPackage(const EventPackage&) = delete;
    EventPackage& operator=(const EventPackage&) = delete;

    virtual MethodHandle Handle() const = 0;
    Object* Target() const { return m_Target; }
    virtual void Execute() = 0;

    EventPackage* m_Next = nullptr;
    EventPackage* m_Previous = nullptr;
    // The queued calls of the same source, and of the same target, so that
    // dropping them costs what they are, not what the queue holds.
    EventPackage* m_NextOfSource = nullptr;
    EventPackage* m_PreviousOfSource = nullptr;
    EventPackage* m_NextOfTarget = nullptr;
    EventPackage* m_PreviousOfTarget = nullptr;
    // Set only for queued calls.
    const Signal* m_Source = nullptr;
    bool m_Priority = false;

private:
    Object* m_Target;
};

// A member-function call on a target of type T.
template <typename T, typename... A>
class EventPackageImpl : public EventPackage {
public:
    using Method = void (T::*)(A...);

    template <typename... P>
    EventPackageImpl(T* m_T, Method method, P&&... args)
        : EventPackage(m_T), m_T(m_T), m_Method(method), m_Args(std::forward<P>(args)...) {
        Detail::checkTarget(m_T);
    }

    MethodHandle Handle() const override { return MethodHandle(m_Method); }
    void Execute() override {
        std::apply([this](auto&... a) { (m_T->*m_Method)(a...); }, m_Args);
    }

private:
    T* m_T;
    Method m_Method;
    std::tuple<std::decay_t<A>...> m_Args;
};

// A call of a plain function.
template <typename... A>
class EventPackageFunction : public EventPackage {
public:
    using Function = void (*)(A...);

    template <typename... P>
    explicit EventPackageFunction(Function function, P&&... args)
        : EventPackage(nullptr), m_Function(function), m_Args(std::forward<P>(args)...) {}

    MethodHandle Handle() const override { return MethodHandle(m_Function); }
    void Execute() override {
        std::apply([this](auto&... a) { m_Function(a...); }, m_Args);
    }

private:
    Function m_Function;
    std::tuple<std::decay_t<A>...> m_Args;
};

// The numbered names, by argument count.
template <typename T>
using EventPackageImpl0 = EventPackageImpl<T>;
template <typename T, typename A1>
using EventPackageImpl1 = EventPackageImpl<T, A1>;
template <typename T, typename A1, typename A2>
using EventPackageImpl2 = EventPackageImpl<T, A1, A2>;
template <typename T, typename A1, typename A2, typename A3>
using EventPackageImpl3 = EventPackageImpl<T, A1, A2, A3>;
template <typename T, typename A1, typename A2, typename A3, typename A4>
using EventPackageImpl4 = EventPackageImpl<T, A1, A2, A3, A4>;
template <typename T, typename A1, typename A2, typename A3, typename A4, typename A5>
using EventPackageImpl5 = EventPackageImpl<T, A1, A2, A3, A4, A5>;

}  // namespace Events
}  // namespace Ovra
