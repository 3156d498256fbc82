#pragma once

#include <QLatin1String>

#include "platform/corlen/settings.h"

namespace Utils {

// Whether the user wants to be asked first, as the General preferences'
// confirmation switch under that key says (asked unless switched off).
inline bool confirmationWanted(const char* key) {
    return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key), true).toBool();
}

// "Ask before deleting history information": chat histories and history rows.
inline bool askBeforeDeletingHistory() { return confirmationWanted("settings/confirmations/historyRecord"); }

}  // namespace Utils
