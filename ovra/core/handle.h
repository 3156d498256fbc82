#pragma once

namespace Ovra {

// A copyable identity token: every default-constructed handle is unique, and
// a handle equals all of its copies.
class Handle {
public:
    Handle() : m_Value(this) {}
    Handle(const Handle& other) = default;
    Handle& operator=(const Handle& other) = default;
    ~Handle() = default;

    bool operator==(const Handle& other) const { return m_Value == other.m_Value; }
    bool operator!=(const Handle& other) const { return m_Value != other.m_Value; }

private:
    const void* m_Value;
};

}  // namespace Ovra
