#include "ui/pc/Utils/Settings/configuration_attributes.h"

#include "platform/corlen/sessions/session_manager_base.h"

namespace Utils {
namespace Settings {

bool anyConfigured(const Corlen::Sessions::SessionManagerBase* manager,
                   const QList<Corlen::Configuration::Config::Attribute>& attributes) {
    const Corlen::Configuration::Config* config = manager ? manager->getConfig() : nullptr;
    if (!config) return false;
    for (Corlen::Configuration::Config::Attribute attribute : attributes)
        if (config->getValue(attribute).toBool()) return true;
    return false;
}

}  // namespace Settings
}  // namespace Utils
