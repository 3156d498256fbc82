#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace Corlen {
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils

class SettingsNotifier;

// The client's settings store: an INI file per scope. Every object of one
// scope reads and writes the same file, so a value written through one object
// reads back at once through any other. Writes and removals go through this
// class (not plain QSettings) so that the notifier hears of them.
class Settings : public QSettings {
    Q_OBJECT
public:
    enum SettingsType {
        User = 0,            // the signed-in user's settings
        Application = 1,     // "application_setting.ini"
        Proxy = 2,
        ConferenceRoom = 3,
    };
    Q_ENUM(SettingsType)

    // Addresses the client is configured with; empty when none is.
    static QString KHelpFileUrl;
    static QString KForgotPasswordUrl;
    // The built-in device-management address: the local service's own, so
    // that nobody has to type one. Empty makes the user give it.
    static QString KDefaultDmUrl;
    // The longest chat message the client sends, in characters.
    static constexpr int KChatMaxMessageLength = 10000;

    explicit Settings(SettingsType type, QObject* parent = nullptr);
    ~Settings() override;

    SettingsType type() const { return m_Type; }

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // The folder that holds the scope's file; later objects of the scope
    // use it. Until it is set a scope lives in the writable data folder.
    static void setPath(SettingsType type, const QString& folder);
    static QString path(SettingsType type);
    // The scope's file.
    static QString fileName(SettingsType type);
    static SettingsNotifier* getNotifier();
    // The user name last typed at sign-in, kept in the application scope
    // under a key of the core's own. With fullUri it comes in the form the
    // credentials manager keys users by; the manager is not needed here.
    static void setLoginUsername(const QString& username);
    static QString getLoginUsername(const Corlen::Utils::Credentials::CredentialsManager* manager,
                                    bool fullUri);

private:
    SettingsType m_Type;
};

// Announces every write and removal made through any Settings object.
class SettingsNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A removed key is announced with an invalid value.
    void settingsChanged(Corlen::Settings::SettingsType type, QString key, QVariant value);
};

}  // namespace Corlen
