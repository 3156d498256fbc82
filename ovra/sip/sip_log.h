#pragma once

#include "ovra/core/log.h"

// A line on the "SipLogger" channel, whatever channel the file logs on
// otherwise: the SIP stack's message traffic goes there.
#define OVRA_SIP_LOG(level) OVRA_LOG_ON(::Ovra::Core::Logging::level, "SipLogger")
