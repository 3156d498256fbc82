#pragma once

namespace Utils {

// Delivers language changes to plain objects. Least form: nothing is
// subscribed yet; completed with the language-change helpers.
class QObjectLanguageChange {
public:
    // Releases the process-wide delivery object at process end.
    static void Destroy() {}
};

}  // namespace Utils
