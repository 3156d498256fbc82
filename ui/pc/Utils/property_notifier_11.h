#pragma once

#include <functional>

#include "platform/corlen/utils/property_notifier.h"

namespace Utils {

// The core's property notifier with replaceable transforms of its object and
// bool readings. Since the core reads its value only through its getters, a
// transform reaches the change signals and chained notifiers too.
class PropertyNotifier11 : public Corlen::Utils::PropertyNotifier {
    Q_OBJECT
public:
    PropertyNotifier11(const QObject* object, const char* property, QMetaType::Type type,
                       QObject* parent);
    // Watches the property on whatever object the parent notifier holds, and
    // lives as long as that notifier.
    PropertyNotifier11(Corlen::Utils::PropertyNotifier* parentNotifier, const char* property,
                       QMetaType::Type type);

    // An empty function switches the transform off.
    void setObjectTransformFunction(std::function<QObject*()> function);
    void setBoolTransformFunction(std::function<bool()> function);

    QObject* getAsObject() const override;
    bool getAsBool() const override;

private:
    std::function<QObject*()> m_ObjectTransform;
    std::function<bool()> m_BoolTransform;
};

}  // namespace Utils
