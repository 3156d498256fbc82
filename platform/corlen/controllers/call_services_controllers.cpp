#include "platform/corlen/controllers/call_services_controllers.h"

#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"

namespace Corlen {
namespace Controllers {

SimultaneousRingController::SimultaneousRingController(QObject* parent)
    : QObject(parent), m_Locations(new SimultaneousRingDetailList(this)) {}

void SimultaneousRingController::setActive(bool active) {
    if (!m_AppliedAtOnce) return;
    if (active != m_Active) reportActive(active);
    succeed();
}

void SimultaneousRingController::setDoNotRing(bool doNotRing) {
    if (m_AppliedAtOnce && doNotRing != m_DoNotRing) reportDoNotRing(doNotRing);
}

QObject* SimultaneousRingController::getLocations() const { return m_Locations; }

void SimultaneousRingController::addNewLocation(const QString& number, bool active) {
    m_PendingNumbers << qMakePair(number, active);
    if (m_AppliedAtOnce) succeed();
}

void SimultaneousRingController::setNumbers(const QList<QPair<QString, bool>>& numbers) {
    m_Locations->setDetails(numbers);
}

void SimultaneousRingController::reportActive(bool active) {
    m_Active = active;
    emit activeChanged(active);
}

void SimultaneousRingController::reportDoNotRing(bool doNotRing) {
    m_DoNotRing = doNotRing;
    emit doNotRingChanged(doNotRing);
}

void SimultaneousRingController::succeed() {
    for (const auto& number : qAsConst(m_PendingNumbers)) m_Locations->addDetail(number.first, number.second);
    m_PendingNumbers.clear();
    emit serviceStatusReady();
}

void SimultaneousRingController::fail(Corlen::Teqa::TeqaCallback::Error error, int code, const QString& text) {
    m_PendingNumbers.clear();
    emit operationFailed(error, Corlen::Teqa::TeqaErrorInfo{code, text});
}

VantrelAnywhereController::VantrelAnywhereController(QObject* parent)
    : QObject(parent), m_Locations(new TamsuLocationList(this)) {}

QObject* VantrelAnywhereController::getLocations() const { return m_Locations; }

void VantrelAnywhereController::fetchLocationDetails(TamsuLocation* location) {
    if (m_AppliedAtOnce && location) reportDetails(location);
}

void VantrelAnywhereController::saveLocationDetails(TamsuLocation* location, bool, bool) {
    m_Open << OpenRequest{OpenRequest::Save, location, QString(), false};
    if (m_AppliedAtOnce) succeed();
}

void VantrelAnywhereController::addLocation(const QString& number, bool active) {
    m_Open << OpenRequest{OpenRequest::Add, nullptr, number, active};
    if (m_AppliedAtOnce) succeed();
}

void VantrelAnywhereController::removeLocation(TamsuLocation* location) {
    m_Open << OpenRequest{OpenRequest::Remove, location, QString(), false};
    if (m_AppliedAtOnce) succeed();
}

void VantrelAnywhereController::setAlertAll(bool alertAll) {
    if (m_AppliedAtOnce && alertAll != m_AlertAll) reportAlertAll(alertAll);
}

TamsuLocation* VantrelAnywhereController::addListedLocation(const QString& number, bool active,
                                                            const QString& description) {
    auto* location = new TamsuLocation;
    location->setOnlyActive(active);
    location->setPhoneNumber(number);
    location->setDescription(description);
    m_Locations->append(location);
    return location;
}

void VantrelAnywhereController::reportAlertAll(bool alertAll) {
    m_AlertAll = alertAll;
    emit alertAllChanged(alertAll);
}

void VantrelAnywhereController::succeed() {
    if (m_Open.isEmpty()) return;
    const OpenRequest request = m_Open.takeFirst();
    switch (request.kind) {
        case OpenRequest::Add: {
            TamsuLocation* location = addListedLocation(request.number, request.active);
            emit newLocationAdded(location);
            emit operationSucceeded(location);
            break;
        }
        case OpenRequest::Save:
            emit operationSucceeded(request.location);
            break;
        case OpenRequest::Remove:
            if (!request.location || !m_Locations->take(request.location)) break;
            emit locationDeleted(request.location);
            emit operationSucceeded(request.location);
            request.location->deleteLater();
            break;
    }
}

void VantrelAnywhereController::fail(Corlen::Teqa::TeqaCallback::Error error, int code, const QString& text) {
    if (m_Open.isEmpty()) return;
    const OpenRequest request = m_Open.takeFirst();
    emit operationFailed(request.location, error, Corlen::Teqa::TeqaErrorInfo{code, text});
}

void VantrelAnywhereController::failLocation(TamsuLocation* location, Corlen::Teqa::TeqaCallback::Error error,
                                             int code, const QString& text) {
    emit operationFailed(location, error, Corlen::Teqa::TeqaErrorInfo{code, text});
}

}  // namespace Controllers
}  // namespace Corlen
