#pragma once

#include <QObject>

#include "platform/corlen/teqa/teqa_callback.h"
#include "platform/corlen/teqa/teqa_error_info.h"

namespace Corlen {
namespace Controllers {

class TamsuLocation;

// The simultaneous-ring service of the session. Its numbers are filled in
// with the preferences group that shows them.
class SimultaneousRingController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void fetchServiceStatus() { ++m_StatusFetches; }

    // Control face.
    int statusFetchCount() const { return m_StatusFetches; }

signals:
    void doneChanged(bool done);
    void serviceStatusReady();
    void operationFailed(Corlen::Teqa::TeqaCallback::Error error, const Corlen::Teqa::TeqaErrorInfo& info);

private:
    int m_StatusFetches = 0;
};

// The Vantrel Anywhere service of the session. Its locations are filled in
// with the preferences group that shows them.
class VantrelAnywhereController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void fetchServiceStatus() { ++m_StatusFetches; }

    // Control face.
    int statusFetchCount() const { return m_StatusFetches; }

signals:
    void doneChanged(bool done);
    void serviceStatusReady();
    void newLocationAdded(Corlen::Controllers::TamsuLocation* location);
    void locationDeleted(Corlen::Controllers::TamsuLocation* location);
    void detailsReady(Corlen::Controllers::TamsuLocation* location);
    void operationSucceeded(Corlen::Controllers::TamsuLocation* location);
    void operationFailed(Corlen::Controllers::TamsuLocation* location, Corlen::Teqa::TeqaCallback::Error error,
                         const Corlen::Teqa::TeqaErrorInfo& info);

private:
    int m_StatusFetches = 0;
};

}  // namespace Controllers
}  // namespace Corlen
