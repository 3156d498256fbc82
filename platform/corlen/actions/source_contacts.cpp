#include "platform/corlen/actions/source_contacts.h"

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/timeline.h"

namespace Corlen {
namespace Actions {

QList<QPointer<Contacts::IContact>> contactsOfSource(Source& source) {
    QList<QPointer<Contacts::IContact>> contacts;
    if (source.getSourceType() == Source::ActiveCommsSource) {
        if (auto* comms = qobject_cast<ActiveCommsSourceComposite*>(&source)) {
            for (Source* member : comms->getSources()) {
                auto* session = qobject_cast<Controllers::CommunicationSession*>(member);
                if (Contacts::IContact* contact = session ? session->getContact() : nullptr)
                    contacts << contact;
            }
        }
    } else if (auto* composite = qobject_cast<ContactSourceComposite*>(&source)) {
        for (Source* member : composite->getSources()) {
            if (auto* contact = qobject_cast<Contacts::IContact*>(member))
                contacts << contact;
            else if (auto* entry = qobject_cast<Models::TimelineEntry*>(member))
                if (Contacts::IContact* withContact = entry->getContact()) contacts << withContact;
        }
    } else if (auto* contact = qobject_cast<Contacts::IContact*>(&source)) {
        contacts << contact;
    } else if (auto* session = qobject_cast<Controllers::CommunicationSession*>(&source)) {
        // A call window's own actions are about the party of its session.
        if (Contacts::IContact* party = session->getContact()) contacts << party;
    }
    return contacts;
}

}  // namespace Actions
}  // namespace Corlen
