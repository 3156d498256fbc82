#pragma once

#include "ovra/core/logger/apache/apache_logger.h"
#include "ovra/core/logger/apache/channel_gate.h"

// Each source file names itself once, with the text its log lines show:
//
//   OVRA_LOG_SOURCE("ovra/string/bytes")
//   OVRA_LOG_SOURCE_CHANNEL("ovra/sip/transactions/client", "SipLogger")
//
// and then logs with OVRA_DEBUG << "text" << value; and its kin. The line is
// written at the end of the statement. A statement whose level is off on its
// channel evaluates none of its pieces.
#define OVRA_LOG_SOURCE_CHANNEL(sourceName, channelName)                          \
    namespace {                                                                   \
    [[maybe_unused]] constexpr const char* ovraLogFile = sourceName;              \
    [[maybe_unused]] constexpr const char* ovraLogChannel = channelName;          \
    [[maybe_unused]] ::Ovra::Core::Logging::ChannelGate ovraLogGate{channelName}; \
    }

#define OVRA_LOG_SOURCE(sourceName) OVRA_LOG_SOURCE_CHANNEL(sourceName, "AppLogger")

// A line with an explicit source and channel (header templates use it).
#define OVRA_LOG_AT(sourceName, level, channelName)                                      \
    ::Ovra::Core::Logging::ApacheLogger(sourceName, __LINE__, __FUNCTION__, level,      \
                                        channelName)                                     \
        .makeReference()

#define OVRA_LOG_ON(level, channelName) OVRA_LOG_AT(ovraLogFile, level, channelName)
#define OVRA_LOG(level) OVRA_LOG_ON(level, ovraLogChannel)

// An expression, not a statement, so that it nests under an if without
// braces like any other.
#define OVRA_LOG_GATED(gate, level, channelName)                   \
    !(gate).allows(level) ? static_cast<void>(0)                   \
                          : ::Ovra::Core::Logging::StatementEnd() & OVRA_LOG_ON(level, channelName)

#define OVRA_LOG_IF_ALLOWED(level) OVRA_LOG_GATED(ovraLogGate, level, ovraLogChannel)

#define OVRA_TRACE OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelTrace)
#define OVRA_DEBUG OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelDebug)
#define OVRA_INFO OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelInfo)
#define OVRA_WARN OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelWarning)
#define OVRA_ERROR OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelError)
#define OVRA_FATAL OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelFatal)

namespace Ovra {
namespace Core {
namespace Logging {

// n raw bytes as one piece of a statement: OVRA_ERROR << "at " << Span{p, n};
struct Span {
    const char* data;
    size_t size;
};
inline Logger& operator<<(Logger& line, const Span& span) { return line.append(span.data, span.size); }

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
