/*
 * Relays Qt's language change from one hidden widget to plain objects. Subscribe() creates the
 * instance on first use, and the widget's changeEvent() passes the event to deliver(), which calls
 * each living subscriber's event() directly. A destroyed subscriber leaves the list through its
 * destroyed signal.
 */
#include "ui/pc/Utils/language_change.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Utils {

// Qt delivers language changes to every top-level widget, shown or not; this
// one listens for the subscribers and is never shown.
class QObjectLanguageChange::PocketWidget : public QWidget {
public:
    explicit PocketWidget(QObjectLanguageChange* owner) : m_Owner(owner) {}

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) m_Owner->deliver(event);
        QWidget::changeEvent(event);
    }

private:
    QObjectLanguageChange* m_Owner;
};

QObjectLanguageChange* QObjectLanguageChange::m_Instance = nullptr;

QObjectLanguageChange::QObjectLanguageChange() : m_Widget(new PocketWidget(this)) {}

QObjectLanguageChange::~QObjectLanguageChange() { delete m_Widget; }

void QObjectLanguageChange::Subscribe(QObject* object) {
    if (!m_Instance) m_Instance = new QObjectLanguageChange;
    if (!object || m_Instance->m_Objects.contains(object)) return;
    m_Instance->m_Objects.append(object);
    connect(object, &QObject::destroyed, m_Instance, &QObjectLanguageChange::objectDestroyed);
}

void QObjectLanguageChange::Destroy() {
    delete m_Instance;
    m_Instance = nullptr;
}

void QObjectLanguageChange::objectDestroyed(QObject* object) { m_Objects.removeAll(object); }

void QObjectLanguageChange::deliver(QEvent* event) {
    // A handler may delete or subscribe objects, which changes m_Objects during the loop. The copy
    // keeps the iteration valid, and its guarded pointers turn null for objects deleted meanwhile.
    QList<QPointer<QObject>> subscribers;
    for (QObject* object : qAsConst(m_Objects)) subscribers.append(object);
    for (const QPointer<QObject>& subscriber : qAsConst(subscribers))
        if (subscriber) subscriber->event(event);
}

}  // namespace Utils
