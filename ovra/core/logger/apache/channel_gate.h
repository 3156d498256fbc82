#pragma once

#include <atomic>

#include <log4cxx/logger.h>

#include "ovra/core/logger/logger.h"

namespace Ovra {
namespace Core {
namespace Logging {

// Decides whether a line of one source file's channel would be written,
// before anything of the line is built. The first statement looks
// the channel's log4cxx logger up and keeps it; the back end points the gate
// at it while file logging is on and at a logger whose level is off while it
// is off. A statement then reads one pointer and makes log4cxx's own inline
// level test, so a statement whose level is off costs what log4cxx's does.
// Constant-initialised and trivially destructible: usable from any static
// initialiser and until the very end.
class ChannelGate {
public:
    constexpr explicit ChannelGate(const char* channel) : m_channel(channel) {}

    ChannelGate(const ChannelGate&) = delete;
    ChannelGate& operator=(const ChannelGate&) = delete;

    bool allows(unsigned short level) {
        log4cxx::Logger* const logger = m_current.load(std::memory_order_acquire);
        if (!logger) return attachAndAllow(level);
        return levelOn(logger, level);
    }

private:
    friend class ApacheLogger;

    static bool levelOn(log4cxx::Logger* logger, unsigned short level) {
        // A view for log4cxx's inline test; it owns nothing and costs nothing.
        const log4cxx::LoggerPtr view(std::shared_ptr<void>(), logger);
        switch (level) {
            case LevelTrace: return log4cxx::Logger::isTraceEnabledFor(view);
            case LevelDebug: return log4cxx::Logger::isDebugEnabledFor(view);
            case LevelWarning: return log4cxx::Logger::isWarnEnabledFor(view);
            case LevelError: return log4cxx::Logger::isErrorEnabledFor(view);
            case LevelFatal: return log4cxx::Logger::isFatalEnabledFor(view);
            // Any other number is written as info.
            default: return log4cxx::Logger::isInfoEnabledFor(view);
        }
    }
    bool attachAndAllow(unsigned short level);
    // Points the gate at the logger that fits file logging as it is now;
    // under the back end's lock.
    void refresh();

    const char* m_channel;
    // The channel's logger while file logging is on; a logger whose level is
    // off while it is off; null while the back end must be asked.
    std::atomic<log4cxx::Logger*> m_current{nullptr};
    // Under the back end's lock: the channel's logger once looked up (kept
    // for the process), and the back end's list of gates in use.
    log4cxx::LoggerPtr* m_logger = nullptr;
    ChannelGate* m_next = nullptr;
    bool m_listed = false;
};

// Ends a statement that was written: the line, whatever its last piece gave
// back, becomes the void the conditional needs.
struct StatementEnd {
    template <typename T>
    void operator&(T&&) const {}
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
