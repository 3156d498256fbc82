#pragma once

#include <QString>
#include <QXmppPresence.h>

#include "platform/corlen/service_support/presence_document.h"

namespace Corlen {
namespace XmppService {

using Availability = Corlen::ServiceSupport::Availability;

// The presence stanza that tells others of the availability; an unknown
// or offline availability is the unavailable presence.
QXmppPresence presenceOf(Availability availability, const QString& statusText, int priority);
// What another's presence says. Busy and do-not-disturb share XMPP's "dnd",
// which reads back as busy.
Availability availabilityOf(const QXmppPresence& presence);

}  // namespace XmppService
}  // namespace Corlen
