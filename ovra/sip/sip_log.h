#pragma once

#include "ovra/core/log.h"

namespace Ovra {
namespace Sip {
// One gate for the channel, shared by every file that writes to it.
inline Core::Logging::ChannelGate sipLogGate{"SipLogger"};
}  // namespace Sip
}  // namespace Ovra

// A line on the "SipLogger" channel, whatever channel the file logs on
// otherwise: the SIP stack's message traffic goes there.
#define OVRA_SIP_LOG(level) \
    OVRA_LOG_GATED(::Ovra::Sip::sipLogGate, ::Ovra::Core::Logging::level, "SipLogger")
