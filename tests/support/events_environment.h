#pragma once

#include "tests/support/event_loop_runner.h"

namespace Ovra {
namespace Test {

// What every event-driven libovra test needs: a Qt application and the
// library's global event loop, created for the test and shut down after.
class EventsEnvironment {
public:
    EventsEnvironment();
    ~EventsEnvironment();

    EventsEnvironment(const EventsEnvironment&) = delete;
    EventsEnvironment& operator=(const EventsEnvironment&) = delete;

private:
    TestSupport::CoreApplication m_app;
};

}  // namespace Test
}  // namespace Ovra
