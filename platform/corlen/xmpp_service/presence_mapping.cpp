#include "platform/corlen/xmpp_service/presence_mapping.h"

namespace Corlen {
namespace XmppService {

QXmppPresence presenceOf(Availability availability, const QString& statusText, int priority) {
    if (availability == Availability::Offline || availability == Availability::Unknown)
        return QXmppPresence(QXmppPresence::Unavailable);
    QXmppPresence presence(QXmppPresence::Available);
    switch (availability) {
    case Availability::Away:
        presence.setAvailableStatusType(QXmppPresence::Away);
        break;
    case Availability::Busy:
    case Availability::DoNotDisturb:
        presence.setAvailableStatusType(QXmppPresence::DND);
        break;
    default:
        presence.setAvailableStatusType(QXmppPresence::Online);
        break;
    }
    presence.setStatusText(statusText);
    presence.setPriority(priority);
    return presence;
}

Availability availabilityOf(const QXmppPresence& presence) {
    if (presence.type() != QXmppPresence::Available) return Availability::Offline;
    switch (presence.availableStatusType()) {
    case QXmppPresence::Away:
    case QXmppPresence::XA:
        return Availability::Away;
    case QXmppPresence::DND:
        return Availability::Busy;
    case QXmppPresence::Invisible:
        return Availability::Offline;
    default:
        return Availability::Available;
    }
}

}  // namespace XmppService
}  // namespace Corlen
