#pragma once

#include <cstdint>
#include <cstring>

namespace Ovra {
namespace Events {

class Object;

// Identifies a connected function, so that a connection is never doubled and
// can be found again to disconnect it.
class MethodHandle {
public:
    enum Kind : unsigned char { MemberFunction = 0, PlainFunction = 1 };
    using Function = void (*)();

    template <typename T, typename... A>
    explicit MethodHandle(void (T::*method)(A...)) : m_Kind(MemberFunction), m_Function(nullptr) {
        static_assert(sizeof(method) == sizeof(m_Method),
                      "member-function pointers are expected to take two words");
        std::memcpy(m_Method, &method, sizeof(m_Method));
    }

    template <typename... A>
    explicit MethodHandle(void (*function)(A...))
        : m_Kind(PlainFunction), m_Method{0, 0}, m_Function(reinterpret_cast<Function>(function)) {}

    Kind kind() const { return static_cast<Kind>(m_Kind); }

    bool operator==(const MethodHandle& other) const {
        if (m_Kind != other.m_Kind) return false;
        if (m_Kind == MemberFunction)
            return m_Method[0] == other.m_Method[0] && m_Method[1] == other.m_Method[1];
        return m_Function == other.m_Function;
    }
    bool operator!=(const MethodHandle& other) const { return !(*this == other); }

private:
    unsigned char m_Kind;
    uintptr_t m_Method[2];
    Function m_Function;
};

}  // namespace Events
}  // namespace Ovra
