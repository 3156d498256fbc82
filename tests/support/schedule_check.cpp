#include "tests/support/schedule_check.h"

namespace TestSupport {

namespace {

constexpr double kEarlyFactor = 0.9;
constexpr double kLateMarginMs = 200;

}  // namespace

std::vector<std::string> scheduleProblems(double startMs, const std::vector<double>& arrivalsMs,
                                          const std::vector<double>& nominalGapsMs,
                                          double giveUpMs) {
    std::vector<std::string> problems;
    double previous = startMs;
    for (size_t i = 0; i < nominalGapsMs.size(); ++i) {
        const double nominal = nominalGapsMs[i];
        if (i >= arrivalsMs.size()) {
            if (previous + nominal < giveUpMs - kLateMarginMs)
                problems.push_back("send " + std::to_string(i + 1) + " is missing (due " +
                                   std::to_string(previous + nominal - startMs) + " ms)");
            break;
        }
        const double gap = arrivalsMs[i] - previous;
        if (gap < kEarlyFactor * nominal)
            problems.push_back("send " + std::to_string(i + 1) + " came early: " +
                               std::to_string(gap) + " ms after the one before, nominal " +
                               std::to_string(nominal));
        if (gap > nominal + kLateMarginMs)
            problems.push_back("send " + std::to_string(i + 1) + " came late: " +
                               std::to_string(gap) + " ms after the one before, nominal " +
                               std::to_string(nominal));
        previous = arrivalsMs[i];
    }
    if (arrivalsMs.size() > nominalGapsMs.size())
        problems.push_back(std::to_string(arrivalsMs.size() - nominalGapsMs.size()) +
                           " sends more than the schedule has");
    return problems;
}

}  // namespace TestSupport
