#pragma once

#include <QList>

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Utils {
namespace Settings {

// Removes and deletes the item's children, the last first, so that the view
// drops each before it goes.
inline void clearChildItems(SettingsItem* item) {
    const QList<SettingsItem*> old = item->childItems();
    for (int i = old.size() - 1; i >= 0; --i) {
        item->removeChildItem(old.at(i));
        delete old.at(i);
    }
}

}  // namespace Settings
}  // namespace Utils
