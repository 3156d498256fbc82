#pragma once

#include <QStringList>

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"

namespace TestSupport {

namespace CallServiceRequests {
inline QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString numberOf(const Corlen::Controllers::TamsuLocation* location) {
    return location ? location->getPhoneNumber() : QString();
}

// What a call service's controller was asked, in order, and how often for
// its status.
class Log {
public:
    const QStringList& requests() const { return m_Requests; }
    void clearRequests() { m_Requests.clear(); }
    int statusFetchCount() const { return m_StatusFetches; }

protected:
    void record(const QString& request) { m_Requests << request; }
    void recordStatusFetch() { ++m_StatusFetches; }

private:
    QStringList m_Requests;
    int m_StatusFetches = 0;
};

}  // namespace CallServiceRequests

// A simultaneous-ring controller that writes down every request
// ("setActive(true)", "setDoNotRing(false)", "addNewLocation(+4930123,
// true)"), then carries it out as the session's own does.
class RecordingSimultaneousRingController : public Corlen::Controllers::SimultaneousRingController,
                                            public CallServiceRequests::Log {
public:
    using SimultaneousRingController::SimultaneousRingController;

    void setActive(bool active) override {
        record(QStringLiteral("setActive(%1)").arg(CallServiceRequests::flag(active)));
        SimultaneousRingController::setActive(active);
    }
    void setDoNotRing(bool doNotRing) override {
        record(QStringLiteral("setDoNotRing(%1)").arg(CallServiceRequests::flag(doNotRing)));
        SimultaneousRingController::setDoNotRing(doNotRing);
    }
    void addNewLocation(const QString& number, bool active) override {
        record(QStringLiteral("addNewLocation(%1, %2)").arg(number, CallServiceRequests::flag(active)));
        SimultaneousRingController::addNewLocation(number, active);
    }
    void fetchServiceStatus() override {
        recordStatusFetch();
        SimultaneousRingController::fetchServiceStatus();
    }
};

// An anywhere controller that writes down every request
// ("fetchLocationDetails(+4930111)", "saveLocationDetails(+4930111, false,
// false)", "addLocation(+4930222, true)", "removeLocation(+4930111)",
// "setAlertAll(true)"), then carries it out as the session's own does.
class RecordingAnywhereController : public Corlen::Controllers::VantrelAnywhereController,
                                    public CallServiceRequests::Log {
public:
    using VantrelAnywhereController::VantrelAnywhereController;
    using Location = Corlen::Controllers::TamsuLocation;

    void fetchLocationDetails(Location* location) override {
        record(QStringLiteral("fetchLocationDetails(%1)").arg(CallServiceRequests::numberOf(location)));
        VantrelAnywhereController::fetchLocationDetails(location);
    }
    void saveLocationDetails(Location* location, bool notifyDetails, bool notifyAll) override {
        record(QStringLiteral("saveLocationDetails(%1, %2, %3)")
                   .arg(CallServiceRequests::numberOf(location), CallServiceRequests::flag(notifyDetails),
                        CallServiceRequests::flag(notifyAll)));
        VantrelAnywhereController::saveLocationDetails(location, notifyDetails, notifyAll);
    }
    void addLocation(const QString& number, bool active) override {
        record(QStringLiteral("addLocation(%1, %2)").arg(number, CallServiceRequests::flag(active)));
        VantrelAnywhereController::addLocation(number, active);
    }
    void removeLocation(Location* location) override {
        record(QStringLiteral("removeLocation(%1)").arg(CallServiceRequests::numberOf(location)));
        VantrelAnywhereController::removeLocation(location);
    }
    void setAlertAll(bool alertAll) override {
        record(QStringLiteral("setAlertAll(%1)").arg(CallServiceRequests::flag(alertAll)));
        VantrelAnywhereController::setAlertAll(alertAll);
    }
    void fetchServiceStatus() override {
        recordStatusFetch();
        VantrelAnywhereController::fetchServiceStatus();
    }
};

}  // namespace TestSupport
