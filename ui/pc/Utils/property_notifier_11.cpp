#include "ui/pc/Utils/property_notifier_11.h"

#include <utility>

namespace Utils {

PropertyNotifier11::PropertyNotifier11(const QObject* object, const char* property,
                                       QMetaType::Type type, QObject* parent)
    : PropertyNotifier(object, property, type, parent) {}

PropertyNotifier11::PropertyNotifier11(Corlen::Utils::PropertyNotifier* parentNotifier,
                                       const char* property, QMetaType::Type type)
    : PropertyNotifier(parentNotifier, property, type, parentNotifier) {}

void PropertyNotifier11::setObjectTransformFunction(std::function<QObject*()> function) {
    m_ObjectTransform = std::move(function);
}

void PropertyNotifier11::setBoolTransformFunction(std::function<bool()> function) {
    m_BoolTransform = std::move(function);
}

QObject* PropertyNotifier11::getAsObject() const {
    return m_ObjectTransform ? m_ObjectTransform() : PropertyNotifier::getAsObject();
}

bool PropertyNotifier11::getAsBool() const {
    return m_BoolTransform ? m_BoolTransform() : PropertyNotifier::getAsBool();
}

}  // namespace Utils
