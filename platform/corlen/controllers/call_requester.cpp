#include "platform/corlen/controllers/call_requester.h"

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/actions/source_contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"

namespace Corlen {
namespace Actions {
namespace {

// The field the address is read from: the number kind the action names, else
// the number typed for a contact made for dialling, else the contact's own
// address (None).
Contacts::Properties::Key keyFor(const ActionData& data, const QList<Contacts::ContactPtr>& contacts) {
    if (data.getPropertyType() != 0) return Contacts::Properties::Key(data.getPropertyType());
    const bool dialled =
        contacts.size() == 1 &&
        !contacts.first()->getProperty(Contacts::Properties::DialNumberProperty).toString().isEmpty();
    return dialled ? Contacts::Properties::Key(Contacts::Properties::DialNumberProperty)
                   : Contacts::Properties::None;
}

}  // namespace

CallRequester::CallRequester(Sessions::SessionManagerBase* session, QObject* parent)
    : QObject(parent), m_Session(session) {}

void CallRequester::run(ActionData& data, Source& source) {
    // A run that waits for the user's word is not a call yet.
    const bool chat = data.getId() == Action::Chat;
    if ((!chat && !Action::isCallAction(data.getId())) || data.awaitsConfirmation()) return;
    Controllers::CommsSessionController* comms =
        m_Session ? m_Session->getCommsSessionController() : nullptr;
    if (!comms) return;
    // Chat on a conversation that has one reads "End Chat": it ends it, a
    // room's as a one-to-one's. Call on a communication in a call reads
    // "End Call" the same way: it ends that call, never places another.
    if (auto* session = qobject_cast<Controllers::CommunicationSession*>(&source)) {
        if (chat && session->chatActive()) {
            session->closeChat();
            return;
        }
        // A room's chat that is there but not shown (a collaboration
        // room's) opens in the room's window.
        if (chat && session->isGroup() && session->getChatInterface()) {
            session->setChatActive(true);
            return;
        }
        if (data.getId() == Action::Call && session->callActive()) {
            if (MediaEngine::CallBasePtr* call = session->getCall()) call->close();
            return;
        }
    }
    QList<Contacts::ContactPtr> contacts;
    for (const QPointer<Contacts::IContact>& contact : contactsOfSource(source))
        if (contact) contacts << Contacts::ContactPtr(contact.data());
    if (contacts.isEmpty()) return;
    if (chat)
        comms->createChat(contacts, contacts.size() > 1);
    else
        comms->createCall(contacts, keyFor(data, contacts), Action::Id(data.getId()));
}

}  // namespace Actions
}  // namespace Corlen
