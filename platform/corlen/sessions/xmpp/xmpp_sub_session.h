#pragma once

#include <QPointer>

#include "platform/corlen/services/xmpp/xmpp_contact_data_service.h"
#include "platform/corlen/sessions/session_manager_base.h"

namespace Corlen {
namespace Sessions {

// The session's XMPP service connection with the services that run over it.
class XmppSession : public SubSession {
    Q_OBJECT
public:
    explicit XmppSession(const QString& name, QObject* parent = nullptr)
        : SubSession(name, parent, XMPP) {}

    // Null until the connection has brought the service up.
    Corlen::Services::Xmpp::XmppContactDataService* getXmppContactDataService() const {
        return m_ContactDataService;
    }

    // Control face.
    void setXmppContactDataService(Corlen::Services::Xmpp::XmppContactDataService* service) {
        m_ContactDataService = service;
    }
    void emitConnected() { emit connected(); }

signals:
    void connected();

private:
    QPointer<Corlen::Services::Xmpp::XmppContactDataService> m_ContactDataService;
};

}  // namespace Sessions
}  // namespace Corlen
