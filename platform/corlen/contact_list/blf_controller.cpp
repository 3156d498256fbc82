#include "platform/corlen/contact_list/blf_controller.h"

#include "platform/corlen/actions/action.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"

namespace Corlen {
namespace Contacts {

BlfController::BlfController(QObject* parent) : QObject(parent) {}

BlfController::BlfController(Contacts* contacts, const QStringList& addresses, QObject* parent)
    : QObject(parent) {
    for (const QString& address : addresses) {
        if (m_Lines.contains(address) || !contacts) continue;
        auto* contact = new IContact(this);
        contact->setTemporary(true);
        contact->setId(contacts->nextTemporaryId());
        // "sip:bob@example.test" shows as bob until the directory knows more.
        const QString user = address.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
        contact->setDisplayName(user.isEmpty() ? address : user);
        contact->setCallUri(address);
        contact->setTextAttribute(Attributes::BlfLineNumber, address);
        contact->setBlfState(IContact::BlfOffline);
        // A line is called, and its ringing call answered (picked up).
        contact->setActions({Actions::ActionData(Actions::Action::Call),
                             Actions::ActionData(Actions::Action::AnswerCall)});
        contacts->setContactAddress(address, contact);
        contacts->monitoredContacts()->addContact(contact);
        m_Lines.insert(address, Line{contact, QString(), std::nullopt});
    }
}

BlfController::~BlfController() = default;

IContact* BlfController::line(const QString& address) const { return m_Lines.value(address).contact.data(); }

void BlfController::setLineState(const QString& address, IContact::BlfState state, const QString& callerName,
                                 const std::optional<Pickup>& pickup) {
    auto found = m_Lines.find(address);
    if (found == m_Lines.end() || !found->contact) return;
    found->pickup = state == IContact::BlfIncomingCall ? pickup : std::nullopt;
    const QString caller = state == IContact::BlfIncomingCall ? callerName : QString();
    const bool callerChanged = caller != found->callerName;
    found->callerName = caller;
    IContact* contact = found->contact;
    contact->setBlfState(state);
    if (callerChanged) emit remoteCallerChanged(contact->getId(), caller);
}

QString BlfController::remoteCallerName(int contactId) const {
    for (const Line& line : m_Lines)
        if (line.contact && line.contact->getId() == contactId) return line.callerName;
    return QString();
}

std::optional<BlfController::Pickup> BlfController::pickupFor(const QString& dialString,
                                                              const QString& pickupCode) const {
    if (!dialString.startsWith(pickupCode)) return std::nullopt;
    const QString number = dialString.mid(pickupCode.size());
    for (const Line& line : m_Lines)
        if (line.contact && line.pickup && line.contact->getTextAttribute(Attributes::BlfLineNumber) == number)
            return line.pickup;
    return std::nullopt;
}

}  // namespace Contacts
}  // namespace Corlen
