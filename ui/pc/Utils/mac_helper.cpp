#include "ui/pc/Utils/mac_helper.h"

namespace Utils {

void MacHelper::applyFontWorkarounds() {}

void MacHelper::addSslCertificatesFromKeyChainsToQSslSocket() {}

void MacHelper::disableUnneededMenuItems() {}

}  // namespace Utils
