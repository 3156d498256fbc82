#pragma once

#include <QString>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Corlen {
namespace Services {
class CallSettingsObject;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

class SettingsItem;

// A switch mirroring a call service: a toggle asks the server, the object's
// state moves the switch, a pending request shows as waiting and a failure
// as errorId under it; the switch goes with its object.
void bindCallServiceSwitch(SettingsItem* item, Corlen::Services::CallSettingsObject* object,
                           SettingsItemTextId::Value errorId);
// Only the waiting state and the error of the object's requests.
void followCallServiceRequests(Corlen::Services::CallSettingsObject* object, SettingsItem* item,
                               SettingsItemTextId::Value errorId);
// The text of a service's last error: the server's own text and the
// translated code line for kind 5, the program's message for the others.
QString serviceErrorText(int kind, const QString& text, const QString& codeLine);

}  // namespace Settings
}  // namespace Utils
