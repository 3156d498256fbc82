#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

#include "platform/corlen/utils/credentials/credentials.h"

namespace Ovra {
namespace Crypto {
class Blowfish;
}
}  // namespace Ovra

namespace Corlen {
namespace Utils {
namespace Credentials {

class PasswordKeychain;

// The stored sign-in credentials, by full user address. The encrypted store
// holds every entry through the cipher (passwords only while the user lets
// them be saved); the plain store only the known addresses. Both files are
// the owner's alone. With a keychain the saved passwords are kept there
// instead and the encrypted store holds the entries without them.
class CredentialsManager : public QObject {
    Q_OBJECT
public:
    // The cipher is not owned and must outlive the manager; a null cipher
    // keeps everything in memory.
    CredentialsManager(const QString& encryptedStorePath, const QString& storePath,
                       Ovra::Crypto::Blowfish* cipher = nullptr, QObject* parent = nullptr);
    ~CredentialsManager() override;

    // Where saved passwords go from the next load() or save on; null keeps
    // them in the encrypted store.
    void setKeychain(std::unique_ptr<PasswordKeychain> keychain);

    // A user address in the form the stores key it by.
    static void toFullUri(QString& uri);

    QString encryptedStorePath() const { return m_EncryptedStorePath; }
    QString storePath() const { return m_StorePath; }

    bool hasCredentials(const QString& fullUri) const { return m_Credentials.contains(fullUri); }
    UserCredentials getCredentials(const QString& fullUri) const {
        return m_Credentials.value(fullUri);
    }
    // Every stored user's credentials, in the order of their addresses.
    QList<UserCredentials> getAllCredentials() const { return m_Credentials.values(); }
    // The entry of that kind of the signed-in user (m_UserUri).
    CredentialsData getCurrentCredentials(Type type) const;
    // The same as results: false, leaving credentials alone, when nothing is
    // stored for the account (or the signed-in user).
    bool getCredentials(const QString& account, UserCredentials& credentials) const;
    bool getCurrentCredentials(UserCredentials& credentials) const;
    // The same entry as a result.
    void getCurrentCredentials(Type type, CredentialsData& data) const;
    // The kinds the account has, in the order they are shown; the session's
    // services set them at sign-in (SessionServices::install).
    QList<Type> availableTypes() const { return m_AvailableTypes; }
    void setAvailableTypes(const QList<Type>& types) { m_AvailableTypes = types; }

    bool getSavePassword() const { return m_SavePassword; }
    void setSavePassword(bool save) { m_SavePassword = save; }

    // Reads the stores, and the passwords from the keychain; passwords an
    // earlier store kept itself move into the keychain. An encrypted store that does not decrypt with the
    // cipher is moved aside (suffix ".unreadable-<date>", with the address
    // list beside it) and the manager starts empty. False, with nothing
    // loaded, when the store cannot be opened or moved aside.
    bool load();

    // The address of the user signing in or signed in.
    QString m_UserUri;

public slots:
    // Stores the entries under their platform user name.
    void addCredentials(const Corlen::Utils::Credentials::UserCredentials& credentials);
    // Replaces the given kinds of the user's stored entries, keeping the
    // others; a user not stored yet is added.
    void updateCredentials(const Corlen::Utils::Credentials::UserCredentials& credentials);

private:
    bool save() const;
    // The entries as the encrypted store keeps them, the keychain written.
    QMap<QString, UserCredentials> storedEntries() const;
    bool writeStores(const QMap<QString, UserCredentials>& stored) const;
    void readKeychain();
    bool decrypt(const QByteArray& encrypted, QMap<QString, UserCredentials>& credentials) const;
    bool setAsideUnreadableStores();

    QString m_EncryptedStorePath;
    QString m_StorePath;
    Ovra::Crypto::Blowfish* m_Cipher;
    bool m_SavePassword = false;
    QMap<QString, UserCredentials> m_Credentials;
    QList<Type> m_AvailableTypes;
    std::unique_ptr<PasswordKeychain> m_Keychain;
};

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
