#pragma once

// The one pointer that every presence handle holds. The record it points to
// starts with a plain reference count; the handle that drops the count to zero
// deletes the record. Copies share the record: there is no copy-on-write.
namespace Ovra {
namespace Presence {
namespace Detail {

template <class D>
class RecordRef {
public:
    RecordRef() : m_Record(nullptr) {}
    RecordRef(const RecordRef& other) : m_Record(other.m_Record) {
        if (m_Record) ++m_Record->m_RefCount;
    }
    RecordRef& operator=(const RecordRef& other) {
        if (other.m_Record != m_Record) {
            if (other.m_Record) ++other.m_Record->m_RefCount;
            release();
            m_Record = other.m_Record;
        }
        return *this;
    }
    ~RecordRef() { release(); }

    // Gives a handle without a record a fresh one; false when it has one.
    bool create() {
        if (m_Record) return false;
        m_Record = new D;
        m_Record->m_RefCount = 1;
        return true;
    }

    D* get() const { return m_Record; }
    D* operator->() const { return m_Record; }
    D& operator*() const { return *m_Record; }
    explicit operator bool() const { return m_Record != nullptr; }

private:
    void release() {
        if (m_Record && --m_Record->m_RefCount == 0) delete m_Record;
        m_Record = nullptr;
    }

    D* m_Record;
};

}  // namespace Detail
}  // namespace Presence
}  // namespace Ovra
