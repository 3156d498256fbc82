#pragma once

namespace Corlen {
namespace Controllers {

// The supplementary services of the service platform, by the ids the core
// reports them with.
class SupplementaryService {
public:
    enum Id {
        CommunicationForwardingUnconditional = 0,
        CommunicationForwardingNotLoggedIn = 1,
        CommunicationForwardingBusy = 2,
        CommunicationForwardingNotReachable = 3,
        CommunicationForwardingNoReply = 4,
        OriginatingIdentificationPresentation = 5,
        OriginatingIdentificationRestriction = 6,
        TerminatingIdentificationPresentation = 7,
        TerminatingIdentificationRestriction = 8,
        BarringAllIncomingCalls = 12,
        BarringIncomingCallsWhenRoaming = 13,
        BarringAllOutgoingCalls = 14,
        BarringOutgoingInternationalCalls = 15,
        BarringOutgoingInternationalCallsExHomeCountry = 16,
        CommunicationWaiting = 17,
        DoNotDisturb = 18,
        RemoteOffice = 19,
    };
};

}  // namespace Controllers
}  // namespace Corlen
