#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// The one check of a timer's schedule, on a peer's records: every gap
// between sends (the first from startMs) is no shorter than 0.9 times its
// nominal length and no longer than the nominal length plus 200 ms. Each
// timer counts from the previous expiry, so under load a send due less than
// 200 ms before giveUpMs may be missing; none may be extra. One description
// per problem; empty when the schedule holds.
std::vector<std::string> scheduleProblems(double startMs, const std::vector<double>& arrivalsMs,
                                          const std::vector<double>& nominalGapsMs,
                                          double giveUpMs);

}  // namespace TestSupport
