#pragma once

#include <QUrl>

namespace Utils {

// The forgot-password address of the login window, the password-change
// notice and the general preferences.
class ForgotPwdLinkHelper {
public:
    // The configured address with the active language as "lang" added to
    // its query; empty when no address is configured.
    static QUrl getForgotPasswordLink();
};

}  // namespace Utils
