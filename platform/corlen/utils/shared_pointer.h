#pragma once

#include "platform/corlen/utils/destruction_observer.h"

namespace Corlen {
namespace Utils {
namespace Const {

// A guarded, non-owning pointer to a core object: reads null once the object
// is destroyed. T is a QObject subclass.
template <typename T>
class SharedPointer : public DestructionObserver {
public:
    SharedPointer() = default;
    SharedPointer(const T* object) : DestructionObserver(object), m_Pointer(object) {}
    SharedPointer(const SharedPointer& other)
        : DestructionObserver(other), m_Pointer(other.m_Pointer) {}
    SharedPointer& operator=(const SharedPointer& other) {
        DestructionObserver::operator=(other);
        m_Pointer = other.m_Pointer;
        return *this;
    }
    SharedPointer& operator=(const T* object) {
        attach(object);
        m_Pointer = object;
        return *this;
    }

    const T* data() const { return m_Pointer; }
    const T* Ptr() const { return m_Pointer; }
    const T* operator->() const { return m_Pointer; }
    const T& operator*() const { return *m_Pointer; }
    bool isNull() const { return !m_Pointer; }
    explicit operator bool() const { return m_Pointer != nullptr; }

protected:
    void objectDestroyed() override { m_Pointer = nullptr; }

    const T* m_Pointer = nullptr;
};

}  // namespace Const

template <typename T>
class SharedPointer : public Const::SharedPointer<T> {
public:
    SharedPointer() = default;
    SharedPointer(T* object) : Const::SharedPointer<T>(object) {}

    SharedPointer& operator=(T* object) {
        Const::SharedPointer<T>::operator=(object);
        return *this;
    }

    // The object was handed in non-const, so giving it back so is sound.
    T* data() const { return const_cast<T*>(this->m_Pointer); }
    T* Ptr() const { return data(); }
    T* operator->() const { return data(); }
    T& operator*() const { return *data(); }
};

}  // namespace Utils
}  // namespace Corlen
