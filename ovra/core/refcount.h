#pragma once

#include <cstddef>

#include "ovra/core/assert.h"

// Intrusive reference counting for the library's shared objects. Everything
// runs on the thread that drives the library, so counts are plain integers.
namespace Ovra {
namespace Core {

// A count at or above this is taken for corruption: more references than
// pointers fit in a 64-bit address space, so only a count that went below
// zero (and wrapped) reaches it.
constexpr size_t REFCOUNT_MAX = size_t(1) << 61;

class RefCountable {
public:
    RefCountable();
    // A copy is a new object: it starts with no references of its own.
    RefCountable(const RefCountable& other);
    RefCountable& operator=(const RefCountable&) { return *this; }

    // Ordering hook of SmartPtr::operator<: by address.
    virtual bool LessThan(const RefCountable* other) const;
    virtual ~RefCountable();

    // Inline while the count is sound and nobody traces the object: a parsed
    // message takes and drops dozens of references.
    void Reference() const {
        if (m_Trace || m_RefCount >= REFCOUNT_MAX) return Reference(Checked());
        ++m_RefCount;
    }
    // True when the count reached 0 and the object should be deleted; the
    // caller deletes it.
    bool Unreference() const {
        if (m_Trace || m_RefCount == 0 || m_RefCount >= REFCOUNT_MAX) return Unreference(Checked());
        return --m_RefCount == 0 && m_DeleteOnZero;
    }
    size_t ReferenceCount() const { return m_RefCount; }

    // Diagnostics: log every count change with a back-trace, under a label.
    void setTrace(bool on) { m_Trace = on; }
    bool isTraced() const { return m_Trace; }
    void setName(const char* name);
    const char* name() const { return m_Name; }
    void setDeleteOnZero(bool on) { m_DeleteOnZero = on; }
    bool deleteOnZero() const { return m_DeleteOnZero; }

private:
    // The paths that log; same names, so their lines read as before.
    struct Checked {};
    void Reference(Checked) const;
    bool Unreference(Checked) const;

    mutable size_t m_RefCount;
    bool m_DeleteOnZero;
    bool m_Trace;
    char* m_Name;
};

namespace Refcounting {

using ::Ovra::Core::RefCountable;

// Writes the smart pointer's trace line before it references or releases a
// pointee that asks for it or whose count looks wrong.
void traceSmartPtrCall(const void* smartPtr, const char* call, const RefCountable* pointee);

template <class T>
class SmartPtr {
public:
    SmartPtr() : m_T(nullptr) {}
    SmartPtr(T* p) : m_T(p) {
        if (m_T) {
            if (m_T->isTraced() || m_T->ReferenceCount() > REFCOUNT_MAX)
                traceSmartPtrCall(this, " calling Reference() for ", m_T);
            m_T->Reference();
        }
    }
    SmartPtr(const SmartPtr& other) : m_T(other.m_T) { reference(); }
    template <class U>
    SmartPtr(const SmartPtr<U>& other) : m_T(other.Raw()) {
        reference();
    }
    ~SmartPtr() {
        if (m_T) release();
    }

    SmartPtr& operator=(T* p) {
        OVRA_ASSERT_AT("ovra/core/refcount", !m_T || m_T->ReferenceCount() < REFCOUNT_MAX,
                       "Refcount error!");
        if (p == m_T) return *this;
        if (m_T) release();
        m_T = p;
        reference();
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& other) { return *this = other.m_T; }

    T* operator->() const {
        OVRA_ASSERT_AT("ovra/core/refcount", !m_T || m_T->ReferenceCount() < REFCOUNT_MAX,
                       "Refcount error!");
        OVRA_ASSERT_AT("ovra/core/refcount", m_T, "NULL pointer dereference");
        return m_T;
    }

    bool isNull() const { return m_T == nullptr; }

    T* Raw() const {
        OVRA_ASSERT_AT("ovra/core/refcount", !m_T || m_T->ReferenceCount() < REFCOUNT_MAX,
                       "Refcount error!");
        return m_T;
    }

    bool operator<(const SmartPtr& other) const {
        OVRA_ASSERT_AT("ovra/core/refcount", !m_T || m_T->ReferenceCount() < REFCOUNT_MAX,
                       "Refcount error!");
        if (m_T == other.m_T) return false;
        if (!m_T) return true;
        if (!other.m_T) return false;
        return m_T->LessThan(other.m_T);
    }

private:
    static bool wantsTrace(const T* p) {
        return p->isTraced() || p->ReferenceCount() == 0 || p->ReferenceCount() > REFCOUNT_MAX;
    }

    void reference() {
        if (!m_T) return;
        if (wantsTrace(m_T)) traceSmartPtrCall(this, " calling Reference() for ", m_T);
        m_T->Reference();
    }

    // Drops the held reference; the object goes when it was the last one.
    void release() {
        if (wantsTrace(m_T)) traceSmartPtrCall(this, " calling Unreference() for ", m_T);
        if (m_T->Unreference()) {
            T* dying = m_T;
            m_T = nullptr;
            delete dying;
        }
    }

    T* m_T;
};

}  // namespace Refcounting
}  // namespace Core
}  // namespace Ovra
