#include "ui/pc/Utils/presence_helper.h"

#include <QMenu>

namespace Utils {

PresenceHelper::~PresenceHelper() {
    if (m_AvailabilityMenu) m_AvailabilityMenu->deleteLater();
}

QMenu* PresenceHelper::getAvailabilityMenu() const {
    if (!m_AvailabilityMenu) m_AvailabilityMenu = new QMenu(tr("&Availability"));
    return m_AvailabilityMenu;
}

}  // namespace Utils
