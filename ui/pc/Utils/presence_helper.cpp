#include "ui/pc/Utils/presence_helper.h"

#include <QMenu>

namespace Utils {

PresenceHelper::~PresenceHelper() {
    if (m_AvailabilityMenu) m_AvailabilityMenu->deleteLater();
}

QString PresenceHelper::availabilityText(int state, bool indicateIfManual, bool isManual) const {
    const bool manual = indicateIfManual && isManual;
    switch (state) {
        case 1: return tr("Pending");
        case 2:
        case 3: return manual ? tr("Manual Offline") : tr("Offline");
        case 4:
        case 7:
        case 8: return manual ? tr("Manual Away") : tr("Away");
        case 5:
        case 11: return tr("Mobile");
        case 6:
        case 16:
        case 17: return tr("Call");
        case 9:
        case 12: return manual ? tr("Manual Available") : tr("Available");
        case 10: return tr("Deskphone");
        case 13:
        case 18:
        case 19:
        case 20:
        case 21: return manual ? tr("Manual Busy") : tr("Busy");
        case 14:
        case 15: return tr("Meeting");
        default: return QString();
    }
}

QMenu* PresenceHelper::getAvailabilityMenu() const {
    if (!m_AvailabilityMenu) m_AvailabilityMenu = new QMenu(tr("&Availability"));
    return m_AvailabilityMenu;
}

}  // namespace Utils
