#include "platform/corlen/account_settings/call_settings_store.h"

#include <QMetaEnum>

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/service_numbers_watch.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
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
        const QString remote = keyOf(*object, "remoteOffice");
        {
            const Settings kept(Settings::User);
            if (kept.contains(active)) object->reportActive(kept.value(active).toBool());
            if (kept.contains(forwardTo)) object->reportForwardToPhoneNumber(kept.value(forwardTo).toString());
            if (kept.contains(rings) && object->getNumberOfRings() >= 0)
                object->reportNumberOfRings(qMax(0, kept.value(rings).toInt()));
            if (kept.contains(remote)) object->reportRemoteOfficeNumber(kept.value(remote).toString());
        }
        QObject::connect(object, &CallSettingsObject::activeChanged, object,
                         [active](bool on) { write(active, on); });
        QObject::connect(object, &CallSettingsObject::forwardToPhoneNumberChanged, object,
                         [forwardTo](const QString& number) { write(forwardTo, number); });
        QObject::connect(object, &CallSettingsObject::numberOfRingsChanged, object,
                         [rings](int count) { write(rings, count); });
        QObject::connect(object, &CallSettingsObject::remoteOfficeNumberChanged, object,
                         [remote](const QString& number) { write(remote, number); });
    }
}

void CallSettingsStore::keep(Controllers::SimultaneousRingController& controller) {
    const QString active = QStringLiteral("CallSettings/SimultaneousRing/active");
    const QString doNotRing = QStringLiteral("CallSettings/SimultaneousRing/doNotRing");
    const QString numbers = QStringLiteral("CallSettings/SimultaneousRing/numbers");
    auto* list = qobject_cast<Controllers::SimultaneousRingDetailList*>(controller.getLocations());
    {
        const Settings kept(Settings::User);
        if (kept.contains(active)) controller.reportActive(kept.value(active).toBool());
        if (kept.contains(doNotRing)) controller.reportDoNotRing(kept.value(doNotRing).toBool());
        // "number" with answer confirmation, "-number" without.
        QList<QPair<QString, bool>> details;
        for (const QString& entry : kept.value(numbers).toStringList())
            if (entry.size() > 1) details << qMakePair(entry.mid(1), entry.startsWith(QLatin1Char('+')));
        if (list && !details.isEmpty()) list->setDetails(details);
    }
    QObject::connect(&controller, &Controllers::SimultaneousRingController::activeChanged, &controller,
                     [active](bool on) { write(active, on); });
    QObject::connect(&controller, &Controllers::SimultaneousRingController::doNotRingChanged, &controller,
                     [doNotRing](bool on) { write(doNotRing, on); });
    if (!list) return;
    const auto writeNumbers = [list, numbers] {
        QStringList entries;
        for (const Controllers::SimultaneousRingDetail* detail : list->getList())
            if (!detail->getPhoneNumber().isEmpty())
                entries << QLatin1Char(detail->getActive() ? '+' : '-') + detail->getPhoneNumber();
        write(numbers, entries);
    };
    Controllers::watchRingNumbers(*list, &controller, writeNumbers);
}

void CallSettingsStore::keep(Controllers::VantrelAnywhereController& controller) {
    const QString locations = QStringLiteral("CallSettings/Anywhere/locations");
    const QString alertAll = QStringLiteral("CallSettings/Anywhere/alertAll");
    auto* list = qobject_cast<Controllers::TamsuLocationList*>(controller.getLocations());
    if (!list) return;
    {
        const Settings kept(Settings::User);
        for (const QVariant& entry : kept.value(locations).toList()) {
            const QVariantMap fields = entry.toMap();
            const QString number = fields.value(QStringLiteral("number")).toString();
            if (number.isEmpty()) continue;
            Controllers::TamsuLocation* location = controller.addListedLocation(
                number, fields.value(QStringLiteral("active")).toBool(),
                fields.value(QStringLiteral("description")).toString());
            location->setUseDiversionInhibitor(fields.value(QStringLiteral("dontDivert")).toBool());
            location->setAnswerConfirmationRequired(fields.value(QStringLiteral("answerConfirmation")).toBool());
            location->setVantrelCallControl(fields.value(QStringLiteral("callControl")).toBool());
        }
        if (kept.contains(alertAll)) controller.reportAlertAll(kept.value(alertAll).toBool());
    }
    QObject::connect(&controller, &Controllers::VantrelAnywhereController::alertAllChanged, &controller,
                     [alertAll](bool on) { write(alertAll, on); });
    Controllers::watchAnywhereLocations(controller, &controller, [list, locations] {
        QVariantList entries;
        for (const Controllers::TamsuLocation* location : list->getList()) {
            if (location->getPhoneNumber().isEmpty()) continue;
            entries << QVariantMap{{QStringLiteral("number"), location->getPhoneNumber()},
                                   {QStringLiteral("active"), location->getActive()},
                                   {QStringLiteral("description"), location->getDescription()},
                                   {QStringLiteral("dontDivert"), location->getUseDiversionInhibitor()},
                                   {QStringLiteral("answerConfirmation"), location->getAnswerConfirmationRequired()},
                                   {QStringLiteral("callControl"), location->getVantrelCallControl()}};
        }
        write(locations, entries);
    });
}

}  // namespace Services
}  // namespace Corlen
