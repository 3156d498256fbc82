#pragma once

#include <functional>
#include <memory>

class QCoreApplication;

namespace TestSupport {

// Spins the thread's Qt event loop, and with it every loop that runs on it
// (libovra's runs on a single-shot QTimer), until done() holds or timeoutMs
// pass. Returns done()'s last answer. done() is checked after every event
// and at least every few milliseconds. Needs a QCoreApplication.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Spins for ms milliseconds, for checks that something does not happen.
void spinFor(int ms);

// A QCoreApplication for the test's lifetime, unless one exists already.
class CoreApplication {
public:
    CoreApplication();
    ~CoreApplication();

    CoreApplication(const CoreApplication&) = delete;
    CoreApplication& operator=(const CoreApplication&) = delete;

private:
    std::unique_ptr<QCoreApplication> m_app;
};

}  // namespace TestSupport
