#include "ovra/core/logger/dispatcher.h"

#include <cstring>

#include "ovra/core/logger/apache/apache_logger.h"
#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ovra/core/logger/dispatcher")

namespace Ovra {
namespace Core {
namespace Logging {

Dispatcher* _globalLoggingDispatcher = nullptr;

Base::Base() { disableAll(); }

Base::~Base() = default;

void Base::enableChannel(unsigned short channel) {
    if (channel < kChannelCount) m_channels[channel] = true;
}

void Base::disableChannel(unsigned short channel) {
    if (channel < kChannelCount) m_channels[channel] = false;
}

void Base::setRange(unsigned short first, unsigned short last, bool on) {
    const unsigned short top = kChannelCount - 1;
    if (first > top) first = top;
    if (last > top) last = top;
    for (unsigned short c = first; c < last; ++c) m_channels[c] = on;
}

void Base::enableRange(unsigned short first, unsigned short last) { setRange(first, last, true); }
void Base::disableRange(unsigned short first, unsigned short last) {
    setRange(first, last, false);
}

void Base::enableAll() {
    for (bool& flag : m_channels) flag = true;
}

void Base::disableAll() {
    for (bool& flag : m_channels) flag = false;
}

bool Base::channelEnabled(unsigned short channel) const {
    return channel < kChannelCount && m_channels[channel];
}

const char* Base::LimitFilenameLength(const char* name, unsigned int n) {
    if (!name) return name;
    const size_t length = std::strlen(name);
    return length > n ? name + (length - n) : name;
}

Dispatcher::Dispatcher() = default;

Dispatcher::~Dispatcher() {
    while (Base* sink = m_first) {
        m_first = sink->m_next;
        if (m_first) m_first->m_previous = nullptr;
        sink->m_next = nullptr;
        sink->End();
        delete sink;
    }
}

bool Dispatcher::addLogger(Base* sink) {
    sink->m_previous = nullptr;
    sink->m_next = m_first;
    if (m_first) m_first->m_previous = sink;
    m_first = sink;
    sink->enableRange(0, 32);
    sink->Start();
    return true;
}

bool Dispatcher::removeLogger(Base* sink) {
    sink->End();
    if (sink->m_previous) sink->m_previous->m_next = sink->m_next;
    if (sink->m_next) sink->m_next->m_previous = sink->m_previous;
    if (m_first == sink) m_first = sink->m_next;
    sink->m_previous = nullptr;
    sink->m_next = nullptr;
    return true;
}

void Dispatcher::log(unsigned short level, const char* file, int line, const char* function,
                     const char* text) {
    bool taken = false;
    for (Base* sink = m_first; sink; sink = sink->m_next) {
        if (!sink->channelEnabled(level)) continue;
        sink->log(m_sequence, level, file, line, function, text);
        taken = true;
    }
    if (taken) ++m_sequence;
}

void setLoggingDispatcher(Dispatcher* dispatcher) { _globalLoggingDispatcher = dispatcher; }

bool addLogger(Base* sink) {
    OVRA_ASSERT_RETURN_VALUE(_globalLoggingDispatcher, false);
    return _globalLoggingDispatcher->addLogger(sink);
}

bool removeLogger(Base* sink) {
    OVRA_ASSERT_RETURN_VALUE(_globalLoggingDispatcher, false);
    return _globalLoggingDispatcher->removeLogger(sink);
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
