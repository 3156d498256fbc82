#pragma once

#include <QMetaObject>

class QObject;

namespace Corlen {
namespace Utils {

// Watches one QObject and calls objectDestroyed() when it dies. A copy
// watches the same object on its own. Never owns what it watches.
class DestructionObserver {
public:
    DestructionObserver() = default;
    explicit DestructionObserver(const QObject* object);
    DestructionObserver(const DestructionObserver& other);
    DestructionObserver& operator=(const DestructionObserver& other);
    virtual ~DestructionObserver();

    void attach(const QObject* object);
    void detach();
    const QObject* observed() const { return m_Object; }

protected:
    // Called once the watched object is being destroyed (after detaching).
    virtual void objectDestroyed() {}

private:
    const QObject* m_Object = nullptr;
    QMetaObject::Connection m_Connection;
};

}  // namespace Utils
}  // namespace Corlen
