#include "platform/corlen/utils/destruction_observer.h"

#include <QObject>

namespace Corlen {
namespace Utils {

DestructionObserver::DestructionObserver(const QObject* object) { attach(object); }

DestructionObserver::DestructionObserver(const DestructionObserver& other) {
    attach(other.m_Object);
}

DestructionObserver& DestructionObserver::operator=(const DestructionObserver& other) {
    if (this != &other) attach(other.m_Object);
    return *this;
}

DestructionObserver::~DestructionObserver() { detach(); }

void DestructionObserver::attach(const QObject* object) {
    detach();
    if (!object) return;
    m_Object = object;
    m_Connection = QObject::connect(object, &QObject::destroyed, [this]() {
        detach();
        objectDestroyed();
    });
}

void DestructionObserver::detach() {
    if (m_Connection) QObject::disconnect(m_Connection);
    m_Connection = QMetaObject::Connection();
    m_Object = nullptr;
}

}  // namespace Utils
}  // namespace Corlen
