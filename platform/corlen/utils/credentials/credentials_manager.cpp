#include "platform/corlen/utils/credentials/credentials_manager.h"

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QSaveFile>

#include "ovra/core/log.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/utils/credentials/password_keychain.h"

OVRA_LOG_SOURCE("corlen/utils/credentials")

namespace Corlen {
namespace Utils {
namespace Credentials {
namespace {

constexpr quint32 kStoreMagic = 0x43524544;  // "CRED"

// The kinds the stores keep.
constexpr Type kStoredTypes[] = {Sip, Xmpp, Platform, Ldap, Meshtide};

// The keychain item of one entry.
QString keychainKey(const QString& uri, Type type) {
    return uri + QLatin1Char('#') + QString::number(int(type));
}

// Written through a temporary file so a failed write never leaves half a store.
bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Renames the file beside itself with a dated suffix, owner-only; the path it
// got, or empty text when it could not be moved.
QString moveAside(const QString& path) {
    const QString base =
        path + QStringLiteral(".unreadable-") + QDate::currentDate().toString(Qt::ISODate);
    QString target = base;
    for (int n = 2; QFile::exists(target); ++n) target = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target)) return QString();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

}  // namespace

bool CredentialsData::operator==(const CredentialsData& other) const {
    return m_Username == other.m_Username && m_Password == other.m_Password &&
           m_DefaultDomain == other.m_DefaultDomain && m_DmUrl == other.m_DmUrl &&
           m_DisplayName == other.m_DisplayName;
}

QDataStream& operator<<(QDataStream& out, const CredentialsData& data) {
    return out << data.m_Username << data.m_Password << data.m_DefaultDomain << data.m_DmUrl
               << data.m_DisplayName;
}

QDataStream& operator>>(QDataStream& in, CredentialsData& data) {
    return in >> data.m_Username >> data.m_Password >> data.m_DefaultDomain >> data.m_DmUrl >>
           data.m_DisplayName;
}

QDataStream& operator<<(QDataStream& out, const UserCredentials& data) {
    return out << data.m_Entries;
}

QDataStream& operator>>(QDataStream& in, UserCredentials& data) { return in >> data.m_Entries; }

CredentialsManager::CredentialsManager(const QString& encryptedStorePath,
                                       const QString& storePath, Ovra::Crypto::Blowfish* cipher,
                                       QObject* parent)
    : QObject(parent),
      m_EncryptedStorePath(encryptedStorePath),
      m_StorePath(storePath),
      m_Cipher(cipher) {}

CredentialsManager::~CredentialsManager() = default;

void CredentialsManager::setKeychain(std::unique_ptr<PasswordKeychain> keychain) {
    m_Keychain = std::move(keychain);
}

void CredentialsManager::toFullUri(QString& uri) { uri = uri.trimmed(); }

CredentialsData CredentialsManager::getCurrentCredentials(Type type) const {
    return m_Credentials.value(m_UserUri).getCredentials(type);
}

bool CredentialsManager::getCredentials(const QString& account,
                                        UserCredentials& credentials) const {
    const auto found = m_Credentials.constFind(account);
    if (found == m_Credentials.constEnd()) return false;
    credentials = found.value();
    return true;
}

bool CredentialsManager::getCurrentCredentials(UserCredentials& credentials) const {
    return getCredentials(m_UserUri, credentials);
}

void CredentialsManager::getCurrentCredentials(Type type, CredentialsData& data) const {
    data = getCurrentCredentials(type);
}

void CredentialsManager::addCredentials(const UserCredentials& credentials) {
    const QString uri = credentials.getCredentials(Platform).getUsername();
    if (uri.isEmpty()) return;
    m_Credentials.insert(uri, credentials);
    save();
}

void CredentialsManager::updateCredentials(const UserCredentials& credentials) {
    const QString uri = credentials.getCredentials(Platform).getUsername();
    if (uri.isEmpty()) return;
    UserCredentials& stored = m_Credentials[uri];
    for (Type type : kStoredTypes)
        if (credentials.has(Type(type))) stored.setCredentials(Type(type), credentials.getCredentials(Type(type)));
    save();
}

bool CredentialsManager::load() {
    if (!m_Cipher) return true;
    QFile file(m_EncryptedStorePath);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray encrypted = file.readAll();
    file.close();
    QMap<QString, UserCredentials> credentials;
    if (!decrypt(encrypted, credentials)) return setAsideUnreadableStores();
    m_Credentials = credentials;
    readKeychain();
    return true;
}

// A password still in the file was kept by an earlier store: it goes into the
// keychain and out of the file.
void CredentialsManager::readKeychain() {
    if (!m_Keychain) return;
    bool moved = false;
    QMap<QString, UserCredentials> stored = m_Credentials;
    for (auto entry = m_Credentials.begin(); entry != m_Credentials.end(); ++entry) {
        for (Type type : kStoredTypes) {
            if (!entry->has(type)) continue;
            CredentialsData data = entry->getCredentials(type);
            const QString key = keychainKey(entry.key(), type);
            if (data.getPassword().isEmpty()) {
                QString password;
                if (!m_Keychain->read(key, password)) continue;
                data.setPassword(password);
                entry->setCredentials(type, data);
            } else if (m_Keychain->write(key, data.getPassword())) {
                data.setPassword(QString());
                stored[entry.key()].setCredentials(type, data);
                moved = true;
            }
        }
    }
    if (!moved) return;
    if (writeStores(stored))
        OVRA_INFO << "Remembered passwords moved from " << m_EncryptedStorePath
                  << " into the Secret Service";
}

bool CredentialsManager::decrypt(const QByteArray& encrypted,
                                 QMap<QString, UserCredentials>& credentials) const {
    const Ovra::Bytes plain = m_Cipher->Decrypt(
        Ovra::Bytes::Copy(encrypted.constData(), static_cast<int>(encrypted.size())));
    if (plain.isNull()) return false;
    QDataStream in(QByteArray(plain.Ptr(), static_cast<int>(plain.Length())));
    quint32 magic = 0;
    in >> magic >> credentials;
    return in.status() == QDataStream::Ok && magic == kStoreMagic;
}

// A store this key cannot read (a lost or new key, a damaged file) would
// fail every start; it is kept aside instead, never deleted, with the
// address list written beside it, and the user signs in afresh.
bool CredentialsManager::setAsideUnreadableStores() {
    const QString encryptedAside = moveAside(m_EncryptedStorePath);
    if (encryptedAside.isEmpty()) {
        OVRA_ERROR << "The credential store " << m_EncryptedStorePath
                   << " does not decrypt with this installation's key and cannot be moved aside";
        return false;
    }
    const QString plainAside = QFile::exists(m_StorePath) ? moveAside(m_StorePath) : QString();
    OVRA_WARN << "The credential store " << m_EncryptedStorePath
              << " does not decrypt with this installation's key; kept aside as "
              << encryptedAside
              << (plainAside.isEmpty() ? QString() : QStringLiteral(" with ") + plainAside)
              << ", remembered sign-in data starts empty";
    m_Credentials.clear();
    return true;
}

bool CredentialsManager::save() const {
    if (!m_Cipher) return true;
    return writeStores(storedEntries());
}

QMap<QString, UserCredentials> CredentialsManager::storedEntries() const {
    QMap<QString, UserCredentials> stored = m_Credentials;
    for (auto entry = stored.begin(); entry != stored.end(); ++entry) {
        for (Type type : kStoredTypes) {
            if (!entry->has(type)) continue;
            CredentialsData data = entry->getCredentials(type);
            const bool keep = m_SavePassword && data.getSavePassword() && !data.getPassword().isEmpty();
            if (m_Keychain) {
                const QString key = keychainKey(entry.key(), type);
                // A password the service refuses stays in the owner-only
                // store rather than being lost.
                if (keep && !m_Keychain->write(key, data.getPassword())) continue;
                if (!keep) m_Keychain->remove(key);
            } else if (keep) {
                continue;
            }
            data.setPassword(QString());
            entry->setCredentials(type, data);
        }
    }
    return stored;
}

bool CredentialsManager::writeStores(const QMap<QString, UserCredentials>& stored) const {
    QByteArray plain;
    {
        QDataStream out(&plain, QIODevice::WriteOnly);
        out << kStoreMagic << stored;
    }
    const Ovra::Bytes encrypted =
        m_Cipher->Encrypt(Ovra::Bytes::Copy(plain.constData(), static_cast<int>(plain.size())));
    if (encrypted.isNull()) return false;

    QByteArray addresses;
    {
        QDataStream out(&addresses, QIODevice::WriteOnly);
        out << QStringList(stored.keys());
    }
    return writePrivateFile(m_EncryptedStorePath,
                            QByteArray(encrypted.Ptr(), static_cast<int>(encrypted.Length()))) &&
           writePrivateFile(m_StorePath, addresses);
}

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
