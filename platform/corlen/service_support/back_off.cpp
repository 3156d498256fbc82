#include "platform/corlen/service_support/back_off.h"

#include <algorithm>

namespace Corlen {
namespace ServiceSupport {

BackOff::BackOff(int firstMs, int capMs, std::function<void()> step, QObject* parent)
    : QObject(parent),
      m_FirstMs(std::max(1, firstMs)),
      m_CapMs(std::max(m_FirstMs, capMs)),
      m_DelayMs(m_FirstMs),
      m_Step(std::move(step)) {
    m_Timer.setSingleShot(true);
    // Never early: a server's Retry-After is a lower bound.
    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, [this] { m_Step(); });
}

void BackOff::schedule(int atLeastMs) {
    if (m_Timer.isActive()) return;
    m_Timer.start(std::max(m_DelayMs, atLeastMs));
    m_DelayMs = std::min(m_CapMs, m_DelayMs * 2);
}

void BackOff::reset() {
    m_Timer.stop();
    m_DelayMs = m_FirstMs;
}

}  // namespace ServiceSupport
}  // namespace Corlen
