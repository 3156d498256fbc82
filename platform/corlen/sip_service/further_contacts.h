#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/utils/sip_registrations.h"

namespace Corlen {
namespace SipService {

// Registers, beside the program's own contact, other contacts for the
// user's address of record (RFC 3261 10.2.1): the numbers and addresses the
// user's call services ring as well, so that the registrar forks each call
// to them. Each binding keeps its own refreshes; a binding the server
// refuses is dropped and reported.
class FurtherContacts : public Ovra::Events::Object {
public:
    using RegistrationPtr = Ovra::Sip::Utils::RegistrationPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    // The SIP address of the contact, and the server's status (0: no answer).
    using Refused = std::function<void(const QString& contact, int status, const QString& reason)>;

    FurtherContacts(const SmartPtr<Ovra::Sip::StackPtr>& stack, unsigned int expiresSeconds, Refused refused);
    // Sends nothing: the owner withdraws first.
    ~FurtherContacts() override;

    // The SIP addresses to be bound: new ones are registered, the ones no
    // longer named removed. An address that does not parse is left out.
    void bind(const QStringList& contacts);
    // The addresses bound or being bound.
    QStringList contacts() const;
    // Removes every binding; done follows once each removal is answered or
    // has given up.
    void withdraw(std::function<void()> done);

    void onRegistered(SmartPtr<RegistrationPtr> registration);
    void onEnded(SmartPtr<RegistrationPtr> registration, SmartPtr<Ovra::Sip::ResponsePtr> response);

private:
    struct Binding {
        SmartPtr<RegistrationPtr> registration;
        bool registered = false;
    };
    bool start(const QString& contact);

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    unsigned int m_Expires;
    Refused m_Refused;
    std::map<QString, Binding> m_Bindings;
    // Removals under way; they end on their own.
    std::map<RegistrationPtr*, SmartPtr<RegistrationPtr>> m_Leaving;
    std::function<void()> m_Withdrawn;
};

}  // namespace SipService
}  // namespace Corlen
