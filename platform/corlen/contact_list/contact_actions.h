#pragma once

#include <QList>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Contacts {

// What the core offers on a contact it makes: chatting, calling, a video
// call and adding it to the user's list.
QList<Actions::ActionData> newContactActions();
// A directory hit offers those and its card; chatting only when the
// directory gave it an IM address.
QList<Actions::ActionData> directoryHitActions(bool hasImAddress);
// A contact of the user's list: chatting and calling, its card, the
// favourite mark to set or remove, and deleting it; never adding it again.
QList<Actions::ActionData> listedContactActions(bool favourite);

}  // namespace Contacts
}  // namespace Corlen
