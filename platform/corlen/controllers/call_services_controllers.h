#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/corlen/teqa/teqa_callback.h"
#include "platform/corlen/teqa/teqa_error_info.h"

namespace Corlen {
namespace Controllers {

class TamsuLocation;
class SimultaneousRingDetailList;
class TamsuLocationList;

// The simultaneous-ring service of the session. For a service the core
// carries out itself requests take effect at once; otherwise they wait for
// the service's answer (succeed, fail).
class SimultaneousRingController : public QObject {
    Q_OBJECT
public:
    explicit SimultaneousRingController(QObject* parent = nullptr);

    // No server to wait for: every request succeeds at once.
    void setAppliedAtOnce(bool atOnce) { m_AppliedAtOnce = atOnce; }

    bool getActive() const { return m_Active; }
    virtual void setActive(bool active);
    bool getDoNotRing() const { return m_DoNotRing; }
    // A SimultaneousRingDetailList.
    QObject* getLocations() const;
    virtual void addNewLocation(const QString& number, bool active);
    // The core keeps the service's state itself: it is current, there is
    // nothing to fetch.
    virtual void fetchServiceStatus() {}

    void setNumbers(const QList<QPair<QString, bool>>& numbers);
    // The server's state, announced as the core would.
    void reportActive(bool active);
    void reportDoNotRing(bool doNotRing);
    // Answers the requests so far: a success takes the added numbers into
    // the list, a failure drops them.
    void succeed();
    void fail(Corlen::Teqa::TeqaCallback::Error error, int code, const QString& text);

public slots:
    virtual void setDoNotRing(bool doNotRing);

signals:
    void activeChanged(bool active);
    void doNotRingChanged(bool doNotRing);
    void doneChanged(bool done);
    void serviceStatusReady();
    void operationFailed(Corlen::Teqa::TeqaCallback::Error error, const Corlen::Teqa::TeqaErrorInfo& info);

private:
    SimultaneousRingDetailList* m_Locations;
    QList<QPair<QString, bool>> m_PendingNumbers;
    bool m_Active = false;
    bool m_DoNotRing = false;
    bool m_AppliedAtOnce = false;
};

// The Vantrel Anywhere service of the session. For a service the core
// carries out itself requests take effect at once; otherwise adds, saves and
// removals stay open until the service answers them (succeed, fail).
class VantrelAnywhereController : public QObject {
    Q_OBJECT
public:
    explicit VantrelAnywhereController(QObject* parent = nullptr);

    // No server to wait for: every request succeeds at once.
    void setAppliedAtOnce(bool atOnce) { m_AppliedAtOnce = atOnce; }

    // A TamsuLocationList.
    QObject* getLocations() const;
    bool getAlertAll() const { return m_AlertAll; }
    virtual void fetchLocationDetails(TamsuLocation* location);
    virtual void saveLocationDetails(TamsuLocation* location, bool notifyDetails, bool notifyAll);
    virtual void addLocation(const QString& number, bool active);
    virtual void removeLocation(TamsuLocation* location);
    // The core keeps the service's state itself: it is current, there is
    // nothing to fetch.
    virtual void fetchServiceStatus() {}

    // A location the server already holds; listed without announcement.
    TamsuLocation* addListedLocation(const QString& number, bool active, const QString& description = QString());
    void reportServiceStatus() { emit serviceStatusReady(); }
    void reportAlertAll(bool alertAll);
    // The location's details as the server sent them.
    void reportDetails(TamsuLocation* location) { emit detailsReady(location); }
    // Open adds, saves and removals, answered oldest first.
    int openRequestCount() const { return m_Open.size(); }
    // An add's location arrives, a removal's location goes; each is followed
    // by the operation's success.
    void succeed();
    // A failed add names no location.
    void fail(Corlen::Teqa::TeqaCallback::Error error, int code, const QString& text);
    // A location the server refused after its request had succeeded (null:
    // the service as a whole).
    void failLocation(TamsuLocation* location, Corlen::Teqa::TeqaCallback::Error error, int code,
                      const QString& text);

public slots:
    virtual void setAlertAll(bool alertAll);

signals:
    void alertAllChanged(bool alertAll);
    void doneChanged(bool done);
    void serviceStatusReady();
    void newLocationAdded(Corlen::Controllers::TamsuLocation* location);
    void locationDeleted(Corlen::Controllers::TamsuLocation* location);
    void detailsReady(Corlen::Controllers::TamsuLocation* location);
    void operationSucceeded(Corlen::Controllers::TamsuLocation* location);
    void operationFailed(Corlen::Controllers::TamsuLocation* location, Corlen::Teqa::TeqaCallback::Error error,
                         const Corlen::Teqa::TeqaErrorInfo& info);

private:
    struct OpenRequest {
        enum Kind { Add, Save, Remove } kind;
        QPointer<TamsuLocation> location;
        QString number;
        bool active;
    };

    TamsuLocationList* m_Locations;
    QList<OpenRequest> m_Open;
    bool m_AlertAll = false;
    bool m_AppliedAtOnce = false;
};

}  // namespace Controllers
}  // namespace Corlen
