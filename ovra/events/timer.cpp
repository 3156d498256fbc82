#include "ovra/events/timer.h"

#include "ovra/core/assert.h"
#include "ovra/events/eventloop.h"

OVRA_LOG_SOURCE("ovra/events/timer")

namespace Ovra {
namespace Events {

Timer::Timer() : m_Name("Default") {}

Timer::~Timer() {
    OVRA_TRACE << "Destroying timer " << m_Name;
    if (m_Running) Stop(true);
}

bool Timer::Start() {
    OVRA_TRACE << "Starting timer " << m_Name;
    if (m_Running) return false;
    m_Running = true;
    m_Due.Touch();
    m_Due.AddInterval(0, m_Timeout);
    if (!_globalEventloop || !_globalEventloop->addTimer(this)) {
        OVRA_ERROR << "Could not add timer event";
        m_Running = false;
        return false;
    }
    OVRA_TRACE << "Timer added";
    return true;
}

bool Timer::Stop(bool clearing) {
    OVRA_TRACE << "Stopping timer " << m_Name << " clearing: " << clearing;
    if (clearing && _globalEventloop) _globalEventloop->removeEventsBySource(&m_Signal);
    if (!m_Running) return false;
    if (!_globalEventloop || !_globalEventloop->removeTimer(this)) return false;
    OVRA_TRACE << "Stopped";
    m_Running = false;
    return true;
}

bool Timer::SetTimeout(unsigned int ms) {
    if (m_Running) return false;
    m_Timeout = ms;
    return true;
}

bool Timer::SetContinuous(bool continuous) {
    m_Continuous = continuous;
    return m_Continuous;
}

void Timer::Activate() {
    if (!Stop(false)) OVRA_ERROR << "Error stopping current timer";
    if (m_Continuous && !Start()) OVRA_ERROR << "Error restarting timer";
    m_Signal(CallQueued);
}

void Timer::assertHead() const {
    OVRA_ASSERT(m_Previous == 0, "This is not the head of the list!");
}

}  // namespace Events
}  // namespace Ovra
