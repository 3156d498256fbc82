#pragma once

namespace Ovra {
namespace Core {
namespace Logging {
class Base;
}
}  // namespace Core

// Library start-up and shut-down, called by the host before any other use of
// the library and after the last one. Start-up installs the logging
// dispatcher; it does not look for one installed earlier.
bool Initialize();
// The same, and registers the sink with the new dispatcher.
bool Initialize(Core::Logging::Base* sink);
// Deletes the installed dispatcher, if any, and installs none.
bool Shutdown();

}  // namespace Ovra
