#include "ui/pc/Utils/Settings/page_content_provider.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/page_content_provider")

namespace Utils {
namespace Settings {

void PageContentProvider::activate(bool) {}

void PageContentProvider::textIdAssertion(bool condition, const char* where,
                                          SettingsItemTextId::Value id) const {
    if (condition) return;
    OVRA_ERROR << where << " "
               << QStringLiteral("Using text id: %1").arg(SettingsItemTextId::enumToString(id));
}

}  // namespace Settings
}  // namespace Utils
