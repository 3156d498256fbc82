#include "platform/corlen/utils/property_notifier.h"

#include <QMetaProperty>

namespace Corlen {
namespace Utils {

PropertyNotifier::PropertyNotifier(const QObject* provider, const char* property,
                                   QMetaType::Type type, QObject* parent)
    : QObject(parent), m_Property(property), m_Type(type) {
    setProvider(provider);
}

PropertyNotifier::PropertyNotifier(PropertyNotifier* parentNotifier, const char* property,
                                   QMetaType::Type type, QObject* parent)
    : QObject(parent), m_Property(property), m_Type(type) {
    if (!parentNotifier) return;
    connect(parentNotifier, QOverload<QObject*>::of(&PropertyNotifier::changed), this,
            &PropertyNotifier::followObject);
    setProvider(parentNotifier->getAsObject());
}

PropertyNotifier::~PropertyNotifier() = default;

QVariant PropertyNotifier::getAsVariant() const { return m_Value; }

QObject* PropertyNotifier::getAsObject() const { return getAsVariant().value<QObject*>(); }

QString PropertyNotifier::getAsString() const { return getAsVariant().toString(); }

int PropertyNotifier::getAsInt() const { return getAsVariant().toInt(); }

bool PropertyNotifier::getAsBool() const {
    if (m_Type == QMetaType::QObjectStar) return getAsObject() != nullptr;
    return getAsVariant().toBool();
}

void PropertyNotifier::connectNotifier(const PropertyNotifier* other) {
    if (!other) return;
    // A transformed value may change with the other's value alone.
    connect(other, QOverload<QVariant>::of(&PropertyNotifier::changed), this,
            &PropertyNotifier::emitChanged);
}

void PropertyNotifier::followObject(QObject* object) { setProvider(object); }

void PropertyNotifier::setProvider(QObject const* provider) {
    disconnect(m_NotifyConnection);
    disconnect(m_DestroyedConnection);
    m_Provider = provider;
    if (provider) {
        const QMetaObject* meta = provider->metaObject();
        const int index = meta->indexOfProperty(m_Property.constData());
        if (index >= 0) {
            const QMetaProperty metaProperty = meta->property(index);
            if (metaProperty.hasNotifySignal()) {
                const int slot = metaObject()->indexOfSlot("reread()");
                m_NotifyConnection = QMetaObject::connect(provider, metaProperty.notifySignalIndex(),
                                                          this, slot);
            }
        }
        m_DestroyedConnection =
            connect(provider, &QObject::destroyed, this, [this]() { setProvider(nullptr); });
    }
    reread();
}

void PropertyNotifier::reread() {
    QVariant value;
    if (m_Provider) value = m_Provider->property(m_Property.constData());
    if (value.isValid() && m_Type != QMetaType::UnknownType &&
        static_cast<int>(value.userType()) != m_Type && m_Type != QMetaType::QObjectStar)
        value.convert(m_Type);
    if (m_Type == QMetaType::QObjectStar && value.isValid())
        value = QVariant::fromValue(value.value<QObject*>());
    if (value == m_Value && value.isValid() == m_Value.isValid()) return;
    m_Value = value;
    emitChanged();
}

void PropertyNotifier::emitChanged() {
    emit changed(getAsBool());
    emit changed(getAsObject());
    emit changed(getAsString());
    emit changed(getAsInt());
    emit changed(getAsVariant());
}

PropertySetter::PropertySetter(QObject* target, const char* property,
                               const PropertyNotifier* notifier, QObject* parent)
    : QObject(parent), m_Target(target), m_Property(property), m_Notifier(notifier) {
    if (notifier) {
        connect(notifier, QOverload<QVariant>::of(&PropertyNotifier::changed), this,
                &PropertySetter::copyFromNotifier);
        copyFromNotifier();
    }
}

PropertySetter::PropertySetter(QObject* target, const char* property, const QVariant& value,
                               QObject* parent)
    : QObject(parent), m_Target(target), m_Property(property), m_Value(value) {}

void PropertySetter::setProperty() {
    if (m_Target) m_Target->setProperty(m_Property.constData(), m_Value);
}

void PropertySetter::copyFromNotifier() {
    if (m_Target && m_Notifier) m_Target->setProperty(m_Property.constData(), m_Notifier->getAsVariant());
}

}  // namespace Utils
}  // namespace Corlen
