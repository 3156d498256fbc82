#include "platform/corlen/controllers/call_services_controllers.h"

#include "platform/corlen/controllers/simultaneous_ring_detail.h"

namespace Corlen {
namespace Controllers {

namespace {
QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

SimultaneousRingController::SimultaneousRingController(QObject* parent)
    : QObject(parent), m_Locations(new SimultaneousRingDetailList(this)) {}

void SimultaneousRingController::setActive(bool active) {
    m_Requests << QStringLiteral("setActive(%1)").arg(flag(active));
}

void SimultaneousRingController::setDoNotRing(bool doNotRing) {
    m_Requests << QStringLiteral("setDoNotRing(%1)").arg(flag(doNotRing));
}

QObject* SimultaneousRingController::getLocations() const { return m_Locations; }

void SimultaneousRingController::addNewLocation(const QString& number, bool active) {
    m_Requests << QStringLiteral("addNewLocation(%1, %2)").arg(number, flag(active));
    m_PendingNumbers << qMakePair(number, active);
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

}  // namespace Controllers
}  // namespace Corlen
