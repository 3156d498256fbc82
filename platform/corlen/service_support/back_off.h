#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace Corlen {
namespace ServiceSupport {

// Retries a step after a delay that doubles with every retry up to a cap,
// until reset.
class BackOff : public QObject {
    Q_OBJECT
public:
    BackOff(int firstMs, int capMs, std::function<void()> step, QObject* parent = nullptr);

    // Runs the step once the current delay, or atLeastMs when that is
    // longer, has passed; then doubles the delay.
    void schedule(int atLeastMs = 0);
    // Back to the first delay; a scheduled step is dropped.
    void reset();
    bool isScheduled() const { return m_Timer.isActive(); }
    int nextDelayMs() const { return m_DelayMs; }

private:
    const int m_FirstMs;
    const int m_CapMs;
    int m_DelayMs;
    std::function<void()> m_Step;
    QTimer m_Timer;
};

}  // namespace ServiceSupport
}  // namespace Corlen
