#pragma once

namespace Corlen {
namespace Services {

class CallSettingsHandler;

// Keeps the call settings the core carries out itself in the user's
// settings store: what was kept comes back into the handler's objects, and
// every later change is written at once.
class CallSettingsStore {
public:
    static void keep(CallSettingsHandler& handler);
};

}  // namespace Services
}  // namespace Corlen
