#pragma once

#include "meshtide/bvutils/SecureCredentialStore.h"

// The freedesktop.org Secret Service (org.freedesktop.secrets on the session
// bus) as the secure store: items of the default collection, one per key.
// Every call opens a session of its own, so no state is shared between
// threads. A locked collection or a missing service keeps nothing.
class TSecretServiceStore : public VSecureCredentialStore {
public:
    bool SetPassword(const TSecureCredentialKey& key, const QString& password,
                     QString& error) override;
    bool GetPassword(const TSecureCredentialKey& key, QString& password, QString& error) override;
    bool RemovePassword(const TSecureCredentialKey& key, QString& error) override;
};
