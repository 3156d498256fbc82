#pragma once

#include <QString>

// Where a stored credential's password is filed: the prompt's host and realm,
// the user name and whether the credential was given for a proxy.
struct TSecureCredentialKey {
    QString fHost;
    QString fRealm;
    QString fUser;
    bool fProxy = false;
};

// The platform's store for secrets. Passwords go here and never into any text
// the library exports or writes. Implementations may be called on any thread.
class VSecureCredentialStore {
public:
    virtual ~VSecureCredentialStore() = default;

    // Replaces the password filed under the key. False, with the reason in
    // error, when nothing could be kept.
    virtual bool SetPassword(const TSecureCredentialKey& key, const QString& password,
                             QString& error) = 0;
    // True with the password, or with an empty one when the store holds none;
    // false, with the reason in error, when the store could not be read.
    virtual bool GetPassword(const TSecureCredentialKey& key, QString& password,
                             QString& error) = 0;
    virtual bool RemovePassword(const TSecureCredentialKey& key, QString& error) = 0;
};
