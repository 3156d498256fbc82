#pragma once

#include <QString>

namespace Corlen {
namespace Utils {

class SystemInfo {
public:
    // Writes a description of the machine and the program to the log.
    static void logSystemData();
};

// The user agent the client names itself with.
QString userAgent();

}  // namespace Utils
}  // namespace Corlen
