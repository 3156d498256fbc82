#pragma once

namespace Corlen {
namespace Controllers {
class SimultaneousRingController;
class VantrelAnywhereController;
}
namespace Services {

class CallSettingsHandler;

// Keeps the call settings the core carries out itself in the user's
// settings store: what was kept comes back into the handler's objects, and
// every later change is written at once.
class CallSettingsStore {
public:
    static void keep(CallSettingsHandler& handler);
    // The simultaneous-ring service: on or off, its numbers and whether
    // they ring while the user is in a call.
    static void keep(Controllers::SimultaneousRingController& controller);
    // The anywhere locations: number, description, active flag and options.
    static void keep(Controllers::VantrelAnywhereController& controller);
};

}  // namespace Services
}  // namespace Corlen
