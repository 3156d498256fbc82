#pragma once

#include <QList>

#include "platform/corlen/configuration/config.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// Whether the session's configuration turns on one of the attributes, tried
// in order; false without a session or without a configuration object.
bool anyConfigured(const Corlen::Sessions::SessionManagerBase* manager,
                   const QList<Corlen::Configuration::Config::Attribute>& attributes);

}  // namespace Settings
}  // namespace Utils
