#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// The preference pages, their sections and items; -1 is none of them.
class SettingsPageType {
    Q_GADGET
public:
    enum Value { Invalid = -1, General = 0, Advanced = 7 };
    Q_ENUM(Value)
};

class SettingsSectionType {
    Q_GADGET
public:
    enum Value { Invalid = -1, Login = 1, Credentials = 18 };
    Q_ENUM(Value)
};

class SettingsItemTextId {
    Q_GADGET
public:
    enum Value {
        Invalid = -1,
        None = 0,
        UpdatePassword = 3,
        MeshtideCredentials = 127,
        LDAPCredentials = 128,
        MyRoomDialInNumber = 130,
    };
    Q_ENUM(Value)
};

// The kind of a preference item. Least form: completed with the preferences.
class SettingsItemType {
    Q_GADGET
public:
    enum Value { Invalid = -1, Label = 0 };
    Q_ENUM(Value)
};

// One item of a preference section. Least form: completed with the preferences.
class SettingsItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// One section of a preference page. Least form: completed with the preferences.
class SettingsSection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// Makes the next run of the Preferences action open its page at the
// my-room dial-in number; the preferences command clears the place again.
void triggerMyRoomPreferences(QObject* preferencesAction);

// One preference page.
class SettingsPage : public QObject {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsPageType::Value type, QObject* parent = nullptr)
        : QObject(parent), m_Type(type) {}
    SettingsPageType::Value getType() const { return m_Type; }
    // The help page that belongs to this page; empty for the window's own.
    QString getHelpContext() const { return m_HelpContext; }
    // Control face of the least form.
    void setHelpContext(const QString& context) { m_HelpContext = context; }

private:
    SettingsPageType::Value m_Type;
    QString m_HelpContext;
};

// The preference pages of the process, signed out or for the open session.
// Least form: records what it is asked; completed with the preferences.
class SettingsModel : public QObject {
    Q_OBJECT
public:
    SettingsModel(QObject* connectorController, QObject* parent = nullptr);

    // Rebuilds the pages for the session; null gives the signed-out pages.
    void configure(const Corlen::Sessions::SessionManagerBase* session);
    void activatePage(SettingsPageType::Value page,
                      SettingsSectionType::Value section = SettingsSectionType::Invalid,
                      SettingsItemTextId::Value item = SettingsItemTextId::Invalid);

    // The active page, null before any page was activated.
    QObject* getActivePage() const { return m_ActivePage; }
    QObject* connectorController() const { return m_ConnectorController; }
    const Corlen::Sessions::SessionManagerBase* configuredSession() const { return m_Session; }
    int configureCount() const { return m_Configured; }
    SettingsPageType::Value activePageType() const { return m_Page; }
    SettingsSectionType::Value activeSection() const { return m_Section; }
    SettingsItemTextId::Value activeItem() const { return m_Item; }

private:
    QObject* m_ConnectorController;
    SettingsPage* m_ActivePage = nullptr;
    const Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    int m_Configured = 0;
    SettingsPageType::Value m_Page = SettingsPageType::Invalid;
    SettingsSectionType::Value m_Section = SettingsSectionType::Invalid;
    SettingsItemTextId::Value m_Item = SettingsItemTextId::Invalid;
};

}  // namespace Settings
}  // namespace Utils
