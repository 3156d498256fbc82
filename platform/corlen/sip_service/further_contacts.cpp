#include "platform/corlen/sip_service/further_contacts.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sip_service/further_contacts")

namespace Corlen {
namespace SipService {

FurtherContacts::FurtherContacts(const SmartPtr<Ovra::Sip::StackPtr>& stack, unsigned int expiresSeconds,
                                 Refused refused)
    : m_Stack(stack), m_Expires(expiresSeconds), m_Refused(std::move(refused)) {}

FurtherContacts::~FurtherContacts() = default;

void FurtherContacts::withdraw(std::function<void()> done) {
    bind(QStringList());
    if (m_Leaving.empty()) {
        if (done) done();
        return;
    }
    m_Withdrawn = std::move(done);
}

QStringList FurtherContacts::contacts() const {
    QStringList bound;
    for (const auto& binding : m_Bindings) bound << binding.first;
    return bound;
}

void FurtherContacts::bind(const QStringList& contacts) {
    for (auto it = m_Bindings.begin(); it != m_Bindings.end();) {
        if (contacts.contains(it->first)) {
            ++it;
            continue;
        }
        const SmartPtr<RegistrationPtr> registration = it->second.registration;
        it = m_Bindings.erase(it);
        if (registration->Unregister()) m_Leaving[registration.Raw()] = registration;
    }
    for (const QString& contact : contacts)
        if (!m_Bindings.count(contact) && !start(contact)) OVRA_WARN << "A further contact could not be registered";
}

bool FurtherContacts::start(const QString& contact) {
    const SmartPtr<Ovra::Sip::UriPtr> uri = Ovra::Sip::parseUri(QSTB(contact));
    if (uri.isNull()) return false;
    SmartPtr<RegistrationPtr> registration(new RegistrationPtr);
    if (!registration->Initialize(m_Stack)) return false;
    registration->setBoundContact(SmartPtr<Ovra::Sip::UriHeaderPtr>(new Ovra::Sip::UriHeaderPtr(uri)));
    if (m_Expires) registration->setExpires(m_Expires);
    Ovra::Events::Connect(registration->registered, this, &FurtherContacts::onRegistered);
    Ovra::Events::Connect(registration->ended, this, &FurtherContacts::onEnded);
    if (!registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>())) return false;
    m_Bindings[contact].registration = registration;
    return true;
}

void FurtherContacts::onRegistered(SmartPtr<RegistrationPtr> registration) {
    for (auto& binding : m_Bindings)
        if (binding.second.registration.Raw() == registration.Raw()) binding.second.registered = true;
}

void FurtherContacts::onEnded(SmartPtr<RegistrationPtr> registration, SmartPtr<Ovra::Sip::ResponsePtr> response) {
    if (m_Leaving.erase(registration.Raw())) {
        if (m_Leaving.empty() && m_Withdrawn) {
            const std::function<void()> done = std::move(m_Withdrawn);
            m_Withdrawn = nullptr;
            done();
        }
        return;
    }
    for (auto it = m_Bindings.begin(); it != m_Bindings.end(); ++it) {
        if (it->second.registration.Raw() != registration.Raw()) continue;
        const QString contact = it->first;
        m_Bindings.erase(it);
        const int status = response.isNull() ? 0 : response->StatusCode();
        const QString reason = response.isNull() ? QString() : BTQS(response->ReasonPhrase());
        OVRA_WARN << "A further contact's registration ended: " << status;
        if (m_Refused) m_Refused(contact, status, reason);
        return;
    }
}

}  // namespace SipService
}  // namespace Corlen
