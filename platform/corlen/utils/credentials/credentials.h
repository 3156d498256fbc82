#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

class QDataStream;

namespace Corlen {
namespace Utils {
namespace Credentials {

// The kinds of credentials a user holds; the platform credentials are the
// Vantrel ID the session signs in with, Ldap those of the corporate directory
// and Meshtide those of web collaboration; LogUpload is a meeting room's
// log-upload server account.
enum Type { Sip = 0, Xmpp = 1, Platform = 2, Ldap = 3, Meshtide = 4, LogUpload = 5 };

// One credentials entry.
class CredentialsData {
public:
    CredentialsData() = default;
    CredentialsData(const QString& username, const QString& password)
        : m_Username(username), m_Password(password) {}

    QString getUsername() const { return m_Username; }
    void setUsername(const QString& username) { m_Username = username; }
    QString getPassword() const { return m_Password; }
    void setPassword(const QString& password) { m_Password = password; }
    bool isDefaultDomain() const { return m_DefaultDomain; }
    void setDefaultDomain(bool defaultDomain) { m_DefaultDomain = defaultDomain; }
    QString getDmUrl() const { return m_DmUrl; }
    void setDmUrl(const QString& url) { m_DmUrl = url; }
    QString getDisplayName() const { return m_DisplayName; }
    void setDisplayName(const QString& name) { m_DisplayName = name; }
    // Days until the password expires, as the server last said; negative
    // once it has expired. Not stored with the credentials.
    int getExpiryDaysLeft() const { return m_ExpiryDaysLeft; }
    void setExpiryDaysLeft(int days) { m_ExpiryDaysLeft = days; }
    // False keeps this entry's password out of the stores, whatever the
    // manager's own choice. Not stored with the credentials.
    bool getSavePassword() const { return m_SavePassword; }
    void setSavePassword(bool save) { m_SavePassword = save; }

    bool operator==(const CredentialsData& other) const;

private:
    QString m_Username;
    QString m_Password;
    bool m_DefaultDomain = false;
    QString m_DmUrl;
    QString m_DisplayName;
    int m_ExpiryDaysLeft = 0;
    bool m_SavePassword = true;

    friend QDataStream& operator<<(QDataStream& out, const CredentialsData& data);
    friend QDataStream& operator>>(QDataStream& in, CredentialsData& data);
};

// A user's credentials by kind.
class UserCredentials {
public:
    bool has(Type type) const { return m_Entries.contains(type); }
    CredentialsData getCredentials(Type type) const { return m_Entries.value(type); }
    void setCredentials(Type type, const CredentialsData& data) { m_Entries.insert(type, data); }
    bool isEmpty() const { return m_Entries.isEmpty(); }
    bool operator==(const UserCredentials& other) const { return m_Entries == other.m_Entries; }

private:
    QMap<int, CredentialsData> m_Entries;

    friend QDataStream& operator<<(QDataStream& out, const UserCredentials& data);
    friend QDataStream& operator>>(QDataStream& in, UserCredentials& data);
};

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Utils::Credentials::UserCredentials)
