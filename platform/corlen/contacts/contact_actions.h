#pragma once

#include <QList>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Contacts {

// What the core offers on a contact it makes: chatting, calling, a video
// call and adding it to the user's list.
QList<Actions::ActionData> newContactActions();
// A directory hit offers those and its card.
QList<Actions::ActionData> directoryHitActions();

}  // namespace Contacts
}  // namespace Corlen
