#pragma once

#include <atomic>
#include <new>

#include <log4cxx/logger.h>

#include "ovra/core/logger/logger.h"

namespace Ovra {
namespace Core {
namespace Logging {

// Decides whether a trace or debug line of one source file's channel would be
// written, before anything of the line is built. The first statement looks
// the channel's log4cxx logger up and keeps it; from then on a statement
// reads the gate's own state (file logging on or off, kept current by the
// back end) and log4cxx's level, so a statement whose level is off costs what
// log4cxx's own level test costs. Constant-initialised and trivially
// destructible: usable from any static initialiser and until the very end.
class ChannelGate {
public:
    constexpr explicit ChannelGate(const char* channel) : m_channel(channel) {}

    ChannelGate(const ChannelGate&) = delete;
    ChannelGate& operator=(const ChannelGate&) = delete;

    // For trace and debug levels.
    bool allows(unsigned short level) {
        const unsigned char state = m_state.load(std::memory_order_acquire);
        if (state == kOn) return levelOn(level);
        if (state == kOff) return false;
        return attachAndAllow(level);
    }

private:
    friend class ApacheLogger;
    static constexpr unsigned char kUnknown = 0;  // not attached, or a configuration waits
    static constexpr unsigned char kOn = 1;
    static constexpr unsigned char kOff = 2;

    const log4cxx::LoggerPtr& logger() const {
        return *std::launder(reinterpret_cast<const log4cxx::LoggerPtr*>(m_logger));
    }
    bool levelOn(unsigned short level) const {
        return level == LevelTrace ? log4cxx::Logger::isTraceEnabledFor(logger())
                                   : log4cxx::Logger::isDebugEnabledFor(logger());
    }
    bool attachAndAllow(unsigned short level);
    // The state for file logging as it is now; under the back end's lock.
    void refresh();

    const char* m_channel;
    std::atomic<unsigned char> m_state{kUnknown};
    // Under the back end's lock: its list of gates in use, and whether the
    // logger is in place.
    ChannelGate* m_next = nullptr;
    bool m_listed = false;
    bool m_attached = false;
    // The logger, once attached; never destroyed.
    alignas(log4cxx::LoggerPtr) unsigned char m_logger[sizeof(log4cxx::LoggerPtr)] = {};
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
