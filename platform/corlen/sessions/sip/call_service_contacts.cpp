#include "platform/corlen/sessions/sip/call_service_contacts.h"

#include <QRegularExpression>

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/service_numbers_watch.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sip_service/further_contacts.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

CallServiceContacts::CallServiceContacts(Controllers::SimultaneousRingController* ring,
                                         Controllers::VantrelAnywhereController* anywhere, SipCalls& calls,
                                         const QString& domain, const QString& registrar,
                                         SipService::FurtherContacts& contacts, QObject* parent)
    : QObject(parent),
      m_Ring(ring),
      m_Anywhere(anywhere),
      m_Calls(calls),
      m_Domain(domain),
      m_Registrar(registrar),
      m_Contacts(contacts) {
    if (m_Anywhere) Controllers::watchAnywhereLocations(*m_Anywhere, this, [this] { update(); });
    if (m_Ring) {
        connect(m_Ring, &Controllers::SimultaneousRingController::activeChanged, this, &CallServiceContacts::update);
        connect(m_Ring, &Controllers::SimultaneousRingController::doNotRingChanged, this,
                &CallServiceContacts::update);
        if (auto* list = qobject_cast<Controllers::SimultaneousRingDetailList*>(m_Ring->getLocations()))
            Controllers::watchRingNumbers(*list, this, [this] { update(); });
    }
    connect(&m_Calls, &SipCalls::callAdded, this, [this](SipCall* call) {
        followCall(call);
        update();
    });
    for (SipCall* call : m_Calls.calls()) followCall(call);
    update();
}

void CallServiceContacts::followCall(SipCall* call) {
    connect(call, &MediaEngine::CallBasePtr::stateChanged, this, &CallServiceContacts::update);
}

bool CallServiceContacts::inCall() const {
    for (const SipCall* call : m_Calls.calls()) {
        const MediaEngine::CallBasePtr::CallState state = call->getCallState();
        if (state != MediaEngine::CallBasePtr::Incoming && state != MediaEngine::CallBasePtr::Ended &&
            state != MediaEngine::CallBasePtr::NotInCall)
            return true;
    }
    return false;
}

QStringList CallServiceContacts::ringNumbers() const {
    QStringList numbers;
    if (!m_Ring || !m_Ring->getActive() || (m_Ring->getDoNotRing() && inCall())) return numbers;
    if (auto* list = qobject_cast<Controllers::SimultaneousRingDetailList*>(m_Ring->getLocations()))
        for (const Controllers::SimultaneousRingDetail* detail : list->getList()) numbers << detail->getPhoneNumber();
    return numbers;
}

QStringList CallServiceContacts::anywhereNumbers() const {
    QStringList numbers;
    if (auto* list = qobject_cast<Controllers::TamsuLocationList*>(m_Anywhere ? m_Anywhere->getLocations() : nullptr))
        for (const Controllers::TamsuLocation* location : list->getList())
            if (location->getActive()) numbers << location->getPhoneNumber();
    return numbers;
}

QStringList CallServiceContacts::wanted() const {
    QStringList contacts;
    for (const QString& number : ringNumbers() + anywhereNumbers()) {
        const QString address = contactOf(m_Calls.addressFor(number), m_Domain, m_Registrar);
        if (!address.isEmpty() && !contacts.contains(address)) contacts << address;
    }
    return contacts;
}

QString CallServiceContacts::contactOf(const QString& address, const QString& domain, const QString& registrar) {
    static const QRegularExpression parts(QStringLiteral("^(sips?:[^@;]+@)([^;:>?]+)(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = parts.match(address);
    if (!match.hasMatch() || match.captured(2).compare(domain, Qt::CaseInsensitive) != 0) return address;
    // The domain's port, if written, is the registrar's now.
    QString rest = match.captured(3);
    static const QRegularExpression port(QStringLiteral("^:\\d+"));
    rest.remove(port);
    return match.captured(1) + registrar + rest;
}

void CallServiceContacts::update() { m_Contacts.bind(wanted()); }

void CallServiceContacts::refused(const QString& contact, int status, const QString& reason) {
    const QString text = reason.isEmpty() ? QStringLiteral("The number could not be registered") : reason;
    const auto names = [&](const QStringList& numbers) {
        for (const QString& number : numbers)
            if (contactOf(m_Calls.addressFor(number), m_Domain, m_Registrar) == contact) return true;
        return false;
    };
    if (m_Ring && names(ringNumbers())) m_Ring->fail(Teqa::TeqaCallback::ServerError, status, text);
    if (m_Anywhere && names(anywhereNumbers()))
        m_Anywhere->failLocation(nullptr, Teqa::TeqaCallback::ServerError, status, text);
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
