#pragma once

#include <QHash>
#include <QPointer>

#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

class SipCall;

// The host's controls of a conference her own core mixes: dismissing a
// party hangs up that party's leg alone (BYE); the others talk on.
class ConferenceLegControls : public MyRoom::MeetMeTeqaActionsHandler {
    Q_OBJECT
public:
    using MeetMeTeqaActionsHandler::MeetMeTeqaActionsHandler;

    // The leg each listed party talks on; replaces the previous list.
    void setLegs(const QHash<const Data::CommsSessionParticipant*, QPointer<SipCall>>& legs) { m_Legs = legs; }

public slots:
    void dismiss(const QList<Corlen::Data::CommsSessionParticipant*>& participants) override;

private:
    QHash<const Data::CommsSessionParticipant*, QPointer<SipCall>> m_Legs;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
