#include "platform/corlen/contact_list/contact_actions.h"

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

QList<ActionData> listedContactActions(bool favourite) {
    return {ActionData(Action::Chat),
            ActionData(Action::Call),
            ActionData(Action::CallFromPhone),
            ActionData(Action::VideoCall),
            ActionData(Action::ViewProfile),
            ActionData(favourite ? Action::RemoveFavorite : Action::SetFavorite),
            ActionData(Action::DeleteContact)};
}

}  // namespace Contacts
}  // namespace Corlen
