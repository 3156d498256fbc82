#pragma once

namespace Ovra {
namespace Msrp {
namespace Timing {

// The fixed waits of the MSRP layer, in milliseconds.
// Responses to every chunk, counted from the last chunk written.
constexpr unsigned int kChunkResponsesMs = 20000;
// A success report when no chunk responses are awaited.
constexpr unsigned int kSuccessReportMs = 25000;
// A success report after the last chunk response arrived.
constexpr unsigned int kSuccessReportAfterResponsesMs = 15000;
// A session waiting for the peer to get attached to a connection.
constexpr unsigned int kAttachMs = 10000;
// An accepted connection to get its first session.
constexpr unsigned int kIdleMs = 10000;

// The wait to arm a timer with: the constant, divided by the test scale.
unsigned int wait(unsigned int ms);

// Test-only: divides every wait by divisor (1, the default, keeps them).
void setTestScale(unsigned int divisor);

}  // namespace Timing
}  // namespace Msrp
}  // namespace Ovra
