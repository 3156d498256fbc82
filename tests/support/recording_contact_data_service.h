#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmppVCardIq.h>

#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"

namespace TestSupport {

// A vCard service that keeps the requests made of it, in order, with their
// flags, and answers when a case says so.
class RecordingContactDataService : public Corlen::Services::Xmpp::XmppContactDataService {
public:
    using XmppContactDataService::XmppContactDataService;

    void requestVCard(const QString& address, bool force) override {
        m_Requests << address;
        m_Forced << force;
        XmppContactDataService::requestVCard(address, force);
    }

    QStringList requests() const { return m_Requests; }
    QList<bool> forcedFlags() const { return m_Forced; }
    void deliver(const QString& address, const QXmppVCardIq& vCard) { emit vCardReceived(address, vCard); }

private:
    QStringList m_Requests;
    QList<bool> m_Forced;
};

}  // namespace TestSupport
