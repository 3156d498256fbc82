#pragma once

namespace Meshtide {
namespace Test {

// What every participant of a case's session needs, in the test process and
// in a second participant program alike.

// The transport names the local host in its join: the local host is named
// "meshtide-test-host", which resolves to 127.0.0.1 (other names to nothing).
void nameLocalHostForLoopback();
void forgetLocalHostName();

// The transport's timers at a tenth, and a stream that ends counted as a
// loss, not as a cue to reconnect.
void useCaseTransport();
void restoreTransportTiming();

}  // namespace Test
}  // namespace Meshtide
