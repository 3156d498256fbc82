#pragma once

namespace QML {

// The program's one door from QML to native types: every type under
// "Kelvane" 2.0, registered once per process.
class Registration {
public:
    // Only the first call registers; later ones return at once.
    static void registerQmlTypes();
    // How often it was called, for the start-up's tests.
    static int registrationCount();
};

}  // namespace QML
