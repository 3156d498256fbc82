#include "ovra/sip/sessions/ft/ss_filetransfer.h"

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ft/ss_filetransfer")

namespace Ovra {
namespace Sip {
namespace Dialogs {

FTPtr::FTPtr() : MediaPartPtr(false), m_FTState(FTState::sBegin) {}

FTPtr::~FTPtr() = default;

bool FTPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
