#pragma once

#include "ovra/core/logger/dispatcher.h"

namespace Ovra {
namespace Core {
namespace Logging {

// The ready-made sink: each line becomes one Qt debug message, so it ends up
// wherever the process's Qt message handler sends it.
class Console : public Base {
public:
    void Start() override;
    void End() override {}
    void log(unsigned int sequence, unsigned short level, const char* file, int line,
             const char* function, const char* text) override;
};

// Creates a console sink and registers it; the dispatcher owns it.
Console* addConsoleLogger();

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
