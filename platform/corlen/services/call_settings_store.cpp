#include "platform/corlen/services/call_settings_store.h"

#include <QMetaEnum>

#include "platform/corlen/services/call_settings_handler.h"
#include "platform/corlen/settings.h"

namespace Corlen {
namespace Services {

namespace {

QString keyOf(const CallSettingsObject& object, const char* value) {
    const char* type = QMetaEnum::fromType<CallSettingsObject::Type>().valueToKey(object.getType());
    return QStringLiteral("CallSettings/%1/%2").arg(QLatin1String(type), QLatin1String(value));
}

void write(const QString& key, const QVariant& value) { Settings(Settings::User).setValue(key, value); }

}  // namespace

void CallSettingsStore::keep(CallSettingsHandler& handler) {
    for (CallSettingsObject* object : handler.objects()) {
        const QString active = keyOf(*object, "active");
        const QString forwardTo = keyOf(*object, "forwardTo");
        const QString rings = keyOf(*object, "rings");
        {
            const Settings kept(Settings::User);
            if (kept.contains(active)) object->reportActive(kept.value(active).toBool());
            if (kept.contains(forwardTo)) object->reportForwardToPhoneNumber(kept.value(forwardTo).toString());
            if (kept.contains(rings) && object->getNumberOfRings() >= 0)
                object->reportNumberOfRings(qMax(0, kept.value(rings).toInt()));
        }
        QObject::connect(object, &CallSettingsObject::activeChanged, object,
                         [active](bool on) { write(active, on); });
        QObject::connect(object, &CallSettingsObject::forwardToPhoneNumberChanged, object,
                         [forwardTo](const QString& number) { write(forwardTo, number); });
        QObject::connect(object, &CallSettingsObject::numberOfRingsChanged, object,
                         [rings](int count) { write(rings, count); });
    }
}

}  // namespace Services
}  // namespace Corlen
