#include "ovra/core/initialize.h"

#include "ovra/core/log.h"

#include "ovra/core/logger/dispatcher.h"
#include "ovra/core/logger/trace_scope.h"

OVRA_LOG_SOURCE("ovra/core/initialize")

namespace Ovra {

bool Initialize() {
    Core::Logging::CTraceScope scope("Initialize", ovraLogFile, __LINE__, false, ovraLogChannel);
    Core::Logging::setLoggingDispatcher(new Core::Logging::Dispatcher);
    return true;
}

bool Initialize(Core::Logging::Base* sink) {
    Initialize();
    Core::Logging::addLogger(sink);
    return true;
}

bool Shutdown() {
    Core::Logging::CTraceScope scope("Shutdown", ovraLogFile, __LINE__, false, ovraLogChannel);
    delete Core::Logging::_globalLoggingDispatcher;
    Core::Logging::setLoggingDispatcher(nullptr);
    return true;
}

}  // namespace Ovra
