#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace Corlen {
namespace Controllers {
class SimultaneousRingController;
class VantrelAnywhereController;
}
namespace SipService {
class FurtherContacts;
}
namespace Sessions {
namespace Sip {

class SipCall;
class SipCalls;

// The numbers the user's simultaneous ring names and the anywhere
// locations that are active, registered as further contacts of the user's
// address of record so that the registrar rings them together with the
// program: the numbers bound while the service is on, withdrawn while the
// user is in a call when they are not to ring then, and when the service
// goes off; a location bound while it is active. A number of the user's own domain is bound at
// the registrar's own address, so that the call comes back to the server
// and rings that number's devices. A number the registrar refuses is
// reported as the service's failure.
class CallServiceContacts : public QObject {
    Q_OBJECT
public:
    // registrar: the server's "host:port" (and transport parameter), where
    // numbers of the domain are bound.
    CallServiceContacts(Controllers::SimultaneousRingController* ring, Controllers::VantrelAnywhereController* anywhere,
                        SipCalls& calls, const QString& domain,
                        const QString& registrar, SipService::FurtherContacts& contacts, QObject* parent = nullptr);

    // The contact that rings the address: at the registrar when it is of
    // the domain, else the address itself.
    static QString contactOf(const QString& address, const QString& domain, const QString& registrar);

    // The registrar refused that contact with status and reason.
    void refused(const QString& contact, int status, const QString& reason);

private:
    void update();
    void followCall(SipCall* call);
    bool inCall() const;
    QStringList wanted() const;

    QStringList ringNumbers() const;
    QStringList anywhereNumbers() const;

    QPointer<Controllers::SimultaneousRingController> m_Ring;
    QPointer<Controllers::VantrelAnywhereController> m_Anywhere;
    SipCalls& m_Calls;
    QString m_Domain;
    QString m_Registrar;
    SipService::FurtherContacts& m_Contacts;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
