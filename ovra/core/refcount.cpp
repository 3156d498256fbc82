#include "ovra/core/refcount.h"

#include "ovra/core/memory.h"

OVRA_LOG_SOURCE("ovra/core/refcount")

namespace Ovra {
namespace Core {

RefCountable::RefCountable()
    : m_RefCount(0), m_DeleteOnZero(true), m_Trace(false), m_Name(nullptr) {}

RefCountable::RefCountable(const RefCountable&) : RefCountable() {}

RefCountable::~RefCountable() {
    if (m_Name) ovra_free(m_Name);
}

bool RefCountable::LessThan(const RefCountable* other) const {
    return this < other;
}

void RefCountable::setName(const char* name) {
    ovra_free(m_Name);
    m_Name = name ? ovra_strdup(name) : nullptr;
}

void RefCountable::Reference(Checked) const {
    const size_t before = m_RefCount++;
    if (m_Trace || before >= REFCOUNT_MAX) {
        OVRA_TRACE << static_cast<const void*>(this) << " Refcount upping to " << m_RefCount
                   << " for " << static_cast<const char*>(m_Name);
        Logging::do_backtrace();
    }
    OVRA_ASSERT(m_RefCount > 0, "Refcount error!");
}

bool RefCountable::Unreference(Checked) const {
    const size_t before = m_RefCount;
    OVRA_ASSERT(m_RefCount > 0, "Refcount error!");
    OVRA_ASSERT(m_RefCount < REFCOUNT_MAX, "Refcount error!");
    --m_RefCount;
    if (m_Trace || before == 0 || before >= REFCOUNT_MAX) {
        OVRA_TRACE << static_cast<const void*>(this) << " Refcount lowering to " << m_RefCount
                   << " for " << static_cast<const char*>(m_Name);
        Logging::do_backtrace();
    }
    return m_RefCount == 0 && before != 0 && m_DeleteOnZero;
}

namespace Refcounting {

void traceSmartPtrCall(const void* smartPtr, const char* call, const RefCountable* pointee) {
    OVRA_TRACE << "SmartPtr " << smartPtr << call << static_cast<const void*>(pointee);
}

}  // namespace Refcounting
}  // namespace Core
}  // namespace Ovra
