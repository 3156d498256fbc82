#pragma once

namespace Ovra {
namespace Core {
namespace Logging {

// Logs the calling thread's stack (at most 19 frames) at info level.
void do_backtrace();

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
