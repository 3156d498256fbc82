#pragma once

#include <QObject>

namespace TestSupport {

// How many connections a signal of any object has (QObject::receivers).
// The member is protected, so a pointer to it is formed in a subclass; the
// object itself need not be of that subclass.
inline int receiverCount(const QObject* sender, const char* signal) {
    struct Reach : QObject {
        static auto member() { return &Reach::receivers; }
    };
    return (sender->*Reach::member())(signal);
}

}  // namespace TestSupport
