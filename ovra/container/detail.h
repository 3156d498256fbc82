#pragma once

#include <type_traits>
#include <utility>

// Helpers shared by the container templates.
namespace Ovra {
namespace Container {

namespace Detail {

// Element equality: T's == where it has one, else "neither is less than the
// other" (smart pointers have only <).
template <class T, class = void>
struct HasEquality : std::false_type {};
template <class T>
struct HasEquality<T, decltype(void(std::declval<const T&>() == std::declval<const T&>()))>
    : std::true_type {};

template <class T>
bool equalValues(const T& a, const T& b) {
    if constexpr (HasEquality<T>::value)
        return a == b;
    else
        return !(a < b) && !(b < a);
}

// What element accessors hand out after a failed assertion: a default value,
// or zeroed storage for types that have none (never constructed or read by
// the library).
template <class T>
T& fallbackValue() {
    if constexpr (std::is_default_constructible<T>::value && std::is_copy_assignable<T>::value) {
        static T fallback{};
        fallback = T();
        return fallback;
    } else {
        alignas(T) static unsigned char raw[sizeof(T)] = {};
        return *reinterpret_cast<T*>(raw);
    }
}

}  // namespace Detail

}  // namespace Container
}  // namespace Ovra
