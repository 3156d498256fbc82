#pragma once

namespace Corlen {
namespace Configuration {

class Config;

// The contact card's fields the stand-in's services offer, shown and
// editable: the names, organisation, numbers, e-mail, IM address and postal
// address. A value the configuration already holds is kept.
void offerContactCardFields(Config& config);

}  // namespace Configuration
}  // namespace Corlen
