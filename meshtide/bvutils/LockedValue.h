#pragma once

#include <QMutex>

#include <utility>

#include "meshtide/bvutils/ThreadLocks.h"

// A value one thread sets while others read it, copied in and out under a
// lock of its own. For small values that are replaced whole (a text, an
// address, a scope); assigning and reading look as they do on the value.
template <class T>
class TLockedValue {
public:
    TLockedValue() = default;
    TLockedValue(T value) : fValue(std::move(value)) {}
    TLockedValue(const TLockedValue&) = delete;
    TLockedValue& operator=(const TLockedValue&) = delete;

    T get() const {
        TMutexLocker lock(&fLock);
        return fValue;
    }
    void set(T value) {
        TMutexLocker lock(&fLock);
        fValue = std::move(value);
    }
    TLockedValue& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    operator T() const { return get(); }

private:
    mutable QMutex fLock;
    T fValue{};
};
