#include "platform/corlen/sessions/sip/conference_leg_controls.h"

#include "platform/corlen/sessions/sip/sip_call.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

void ConferenceLegControls::dismiss(const QList<Data::CommsSessionParticipant*>& participants) {
    for (const Data::CommsSessionParticipant* participant : participants) {
        const QPointer<SipCall> leg = m_Legs.value(participant);
        if (leg && leg->getCallState() != SipCall::Ended) leg->close();
    }
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
