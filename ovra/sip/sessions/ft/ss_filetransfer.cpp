#include "ovra/sip/sessions/ft/ss_filetransfer.h"

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ft/ss_filetransfer")

namespace Ovra {
namespace Sip {
namespace Dialogs {

FTPtr::FTPtr() : MediaPartPtr(false), m_FTState(FTState::sBegin) {}

FTPtr::~FTPtr() = default;

bool FTPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

void FTPtr::setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack) { m_MsrpStack = stack; }

void FTPtr::setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings) {
    m_Settings = settings;
}

bool FTPtr::Accept() {
    if (m_FTState != FTState::sInvited) return true;
    m_FTState = FTState::sAccepting;
    voteYes();
    return true;
}

bool FTPtr::Reject() {
    if (m_FTState == FTState::sInvited) voteNo();
    return true;
}

bool FTPtr::Ignore() {
    if (m_FTState == FTState::sInvited) ignore();
    return true;
}

bool FTPtr::Close() {
    if (m_FTState != FTState::sEnd) {
        m_FTState = FTState::sEnd;
        sigClosed(FTRef(this), Events::CallQueued);
    }
    return true;
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
