#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/account_settings/call_settings_object.h"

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
    virtual void fetchServiceContent(CallSettingsObject::Type type);
    virtual void fetchAllServicesContents();

    // Which services exist, in the order the handler keeps them.
    CallSettingsObject* addObject(CallSettingsObject::Type type);
    QList<CallSettingsObject*> objects() const;
    // The platform's seam: it withdraws a service.
    void destroyObject(CallSettingsObject::Type type) { delete getCallSettingsObject(type); }
    // The services are known: emits servicesReady() (the core does so once
    // per handler; a test may repeat it).
    void announceReady();

signals:
    void servicesReady();

protected:
    // The object of one service, owned by the handler.
    virtual CallSettingsObject* createObject(CallSettingsObject::Type type);

private:
    QList<QPointer<CallSettingsObject>> m_Objects;
    bool m_Ready = false;
};

}  // namespace Services
}  // namespace Corlen
