#include "ovra/core/backtrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <string>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/core/backtrace")

namespace Ovra {
namespace Core {
namespace Logging {

void do_backtrace() {
    // Naming the frames costs far more than any line: not for nobody.
    if (!ovraLogGate.allows(LevelInfo)) return;
    constexpr int kMaxFrames = 20;
    void* addresses[kMaxFrames];
    const int count = ::backtrace(addresses, kMaxFrames);
    if (count < 2) return;

    OVRA_INFO << "Callstack showing last " << (count - 1) << " frames:";
    char** symbols = ::backtrace_symbols(addresses, count);
    if (symbols) {
        for (int i = 1; i < count; ++i) {
            const std::string text = symbols[i];
            const int number = i - 1;
            const size_t open = text.rfind('(');
            const size_t plus = text.rfind('+');
            if (open != std::string::npos && plus != std::string::npos && plus > open) {
                const std::string mangled = text.substr(open + 1, plus - open - 1);
                int status = -1;
                char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
                if (status == 0 && demangled) {
                    OVRA_INFO << "     " << number << ": " << static_cast<const char*>(demangled);
                } else {
                    OVRA_INFO << "     " << number << ": (!) " << text.substr(0, open).c_str();
                }
                std::free(demangled);
            } else {
                OVRA_INFO << "     " << number << ": " << text.c_str();
            }
        }
        std::free(symbols);
    }
    OVRA_INFO << "";
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
