#include "ui/pc/Utils/functor.h"

#include <utility>

#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/functor")

namespace Utils {

Functor::Functor(std::function<void()> function, QObject* parent)
    : QObject(parent), m_Function(std::move(function)) {}

void Functor::exec() { m_Function(); }

Functor* Functor::connectAndExec(std::function<void()> function, QObject* parent,
                                 const QObject* sender, const char* signal) {
    OVRA_CHECK(parent);
    auto* functor = new Functor(std::move(function), parent);
    PONDREL_CONNECT_CHECK(4, connect(sender, signal, functor, SLOT(exec())));
    functor->exec();
    return functor;
}

}  // namespace Utils
