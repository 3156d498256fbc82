#include "platform/corlen/contacts/contact_actions.h"

#include <algorithm>

namespace Corlen {
namespace Contacts {

using Actions::Action;
using Actions::ActionData;

QList<ActionData> newContactActions() {
    return {ActionData(Action::Chat), ActionData(Action::Call), ActionData(Action::CallFromPhone),
            ActionData(Action::VideoCall), ActionData(Action::AddContact)};
}

QList<ActionData> directoryHitActions(bool hasImAddress) {
    QList<ActionData> actions = newContactActions();
    if (!hasImAddress)
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const ActionData& data) { return data.getId() == Action::Chat; }),
                      actions.end());
    actions.append(ActionData(Action::ViewProfile));
    return actions;
}

}  // namespace Contacts
}  // namespace Corlen
