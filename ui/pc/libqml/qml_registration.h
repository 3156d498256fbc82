#pragma once

namespace QML {

// Registers the program's types with QML. Least form: nothing to register
// yet; completed with the QML window framework.
class Registration {
public:
    static void registerQmlTypes();
    static int registrationCount();
};

}  // namespace QML
