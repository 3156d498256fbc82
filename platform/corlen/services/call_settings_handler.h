#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/services/call_settings_object.h"

namespace Corlen {
namespace Services {

// The account's call-settings services (do not disturb, forwarding, ...):
// one object per service the user has; servicesReady() says once which
// they are.
class CallSettingsHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isReady() const { return m_Ready; }
    // Null for a service the user lacks.
    CallSettingsObject* getCallSettingsObject(CallSettingsObject::Type type) const;
    // Reload one service, or all, from the server; the answers arrive
    // through the objects' signals.
    void fetchServiceContent(CallSettingsObject::Type type);
    void fetchAllServicesContents() { ++m_FetchAllCount; }

    // Control face: which services exist, in the order the handler keeps
    // them; readiness; what was asked.
    CallSettingsObject* addObject(CallSettingsObject::Type type);
    void destroyObject(CallSettingsObject::Type type) { delete getCallSettingsObject(type); }
    QList<CallSettingsObject*> objects() const;
    // The services are known: emits servicesReady() (the core does so once
    // per handler; a test may repeat it).
    void announceReady();
    int fetchAllCount() const { return m_FetchAllCount; }
    // The types fetched one by one, in order.
    QList<int> fetchedTypes() const { return m_Fetched; }

signals:
    void servicesReady();

private:
    QList<QPointer<CallSettingsObject>> m_Objects;
    bool m_Ready = false;
    int m_FetchAllCount = 0;
    QList<int> m_Fetched;
};

}  // namespace Services
}  // namespace Corlen
