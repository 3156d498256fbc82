#pragma once

#include <QString>

#include "platform/corlen/settings.h"

class QObject;

namespace Utils {
namespace Settings {

class SettingsItem;

// Shows a stored boolean on a switch item and keeps both in step: a write
// from elsewhere moves the switch, a toggle stores the key. Inverted shows
// and stores the negation. The watcher of the key is a child of owner.
void bindSwitchToSetting(SettingsItem* item, Corlen::Settings::SettingsType scope, const QString& key,
                         bool defaultValue, bool inverted, QObject* owner);

}  // namespace Settings
}  // namespace Utils
