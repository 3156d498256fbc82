#include "platform/corlen/actions/source_contacts.h"

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Actions {

QList<QPointer<Contacts::IContact>> contactsOfSource(Source& source) {
    QList<QPointer<Contacts::IContact>> contacts;
    if (source.getSourceType() == Source::ActiveCommsSource) {
        if (auto* comms = qobject_cast<ActiveCommsSourceComposite*>(&source)) {
            for (Source* member : comms->getSources())
                if (Contacts::IContact* contact = member->partyContact()) contacts << contact;
        }
    } else if (auto* composite = qobject_cast<ContactSourceComposite*>(&source)) {
        for (Source* member : composite->getSources()) {
            if (auto* contact = qobject_cast<Contacts::IContact*>(member))
                contacts << contact;
            else if (Contacts::IContact* party = member->partyContact())
                contacts << party;
        }
    } else if (auto* contact = qobject_cast<Contacts::IContact*>(&source)) {
        contacts << contact;
    } else if (Contacts::IContact* party = source.partyContact()) {
        // A call window's own actions are about the party of its session.
        contacts << party;
    }
    return contacts;
}

}  // namespace Actions
}  // namespace Corlen
