#include "platform/corlen/contacts/contact_actions.h"

namespace Corlen {
namespace Contacts {

using Actions::Action;
using Actions::ActionData;

QList<ActionData> newContactActions() {
    return {ActionData(Action::Chat), ActionData(Action::Call), ActionData(Action::CallFromPhone),
            ActionData(Action::VideoCall), ActionData(Action::AddContact)};
}

QList<ActionData> directoryHitActions() {
    QList<ActionData> actions = newContactActions();
    actions.append(ActionData(Action::ViewProfile));
    return actions;
}

}  // namespace Contacts
}  // namespace Corlen
