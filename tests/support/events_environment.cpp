#include "tests/support/events_environment.h"

#include "ovra/events/eventloop.h"

namespace Ovra {
namespace Test {

EventsEnvironment::EventsEnvironment() { Events::Initialize(); }

EventsEnvironment::~EventsEnvironment() { Events::Shutdown(); }

}  // namespace Test
}  // namespace Ovra
