#pragma once

#include <QString>

#include "platform/corlen/dm_service/account_services.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
namespace Sessions {

class SessionManagerBase;

// Builds the service objects of an account's session from what its
// document names and the configuration made of it, and hands them to the
// session manager. They are the session's children: a sign-out takes them
// with it.
class SessionServices {
public:
    // Whom a service signs in as: its own user part from the document, or
    // the name typed in the login window.
    static QString userOf(const QString& serviceUser, const QString& typed);
    // The directory's bind DN for the user ("%u" replaced, escaped as a DN
    // value); empty for an anonymous bind.
    static QString directoryBindDn(const DmService::AccountServices::Directory& directory,
                                   const QString& typed);

    // The user's own contact where the account has presence, the
    // directory search, the call-settings and voice-mail settings
    // services, the own room and the busy-lamp field, each where the
    // account has it. The directory's login goes to the credentials store
    // (the typed password), when the document gives a bind DN.
    static void install(SessionManagerBase& session, const DmService::AccountServices& account,
                        const Configuration::Config& config,
                        Utils::Credentials::CredentialsManager* credentials, const QString& typedUser,
                        const QString& password);
};

}  // namespace Sessions
}  // namespace Corlen
