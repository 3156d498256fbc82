#pragma once

#include <string>
#include <vector>

namespace Ovra {
namespace Test {

// Runs a Python program as an independent reference: input goes to its
// standard input, its standard output comes back line by line. A program
// that cannot run or fails is a test failure.
std::vector<std::string> runPython(const std::string& program, const std::string& input);

// The +-hhmm offset of a signed number of quarter hours (-51 is -1245).
short quarterHours(int quarters);

}  // namespace Test
}  // namespace Ovra
