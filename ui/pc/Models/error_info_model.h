#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "platform/corlen/teqa/teqa_call_history_controller.h"
#include "ui/pc/Utils/Settings/settings_model.h"

namespace Corlen {
namespace Actions {
class MeshtideEnabler;
}
namespace Sessions {
class SessionManagerBase;
class SubSession;
}  // namespace Sessions
}  // namespace Corlen

namespace Dialogs {
class MessageWindow;
}

namespace Models {

// The banners above the main window's content: one row per condition that
// limits the client (lost network, unavailable services, rejected
// credentials, an expiring password ...), with a short title, a long
// description behind "More" and whether the user may dismiss it.
class ErrorInfoModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Id {
        Network = 0,
        SIP = 1,
        XMPP = 2,
        XMPPAndSIP = 3,
        TEQA = 4,
        TEQACallLogs = 5,
        DNDActive = 6,
        CallForwardActive = 7,
        Meshtide = 8,
        LDAP = 9,
        Outlook = 10,
        EmergencyCalls = 11,
        ReadOnlyContacts = 12,
        CommsSessionLimit = 13,
        TEQACredentials = 14,
    };
    Q_ENUM(Id)

    enum Roles { AllowIgnoreRole = Qt::UserRole + 99 };

    // What accepting a row's message window asks for.
    enum Action { NoAction = 0, OpenLdapPreferences = 1, OpenMeshtidePreferences = 2 };

    struct Data {
        Id id = Network;
        QString title;
        // Empty: the row offers no "More".
        QString description;
        QPointer<Dialogs::MessageWindow> messageWindow;
        int action = NoAction;
        bool allowIgnore = false;
    };

    // Tests fix the clock the password reminder's day rule reads.
    using Clock = std::function<QDateTime()>;

    ErrorInfoModel(const Corlen::Sessions::SessionManagerBase* manager,
                   Corlen::Actions::MeshtideEnabler* enabler, bool combine, QObject* parent);
    ~ErrorInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool event(QEvent* event) override;

    // "Models::ErrorInfoModel::Id(Network)"; the number for a value without a key.
    static QString enumToString(Id id);

    void setClock(Clock clock) { m_Clock = std::move(clock); }

    // The banner's "More" and "[X]".
    Q_INVOKABLE void showExtendedInfo(int idx);
    Q_INVOKABLE void infoIgnored(int idx);

signals:
    void settingsActivated(Utils::Settings::SettingsPageType::Value page,
                           Utils::Settings::SettingsSectionType::Value section =
                               Utils::Settings::SettingsSectionType::Invalid,
                           Utils::Settings::SettingsItemTextId::Value item =
                               Utils::Settings::SettingsItemTextId::Invalid);
    void credentialUpdateSelected(int days);
    void pwdExpiryNotifyIgnored();

public slots:
    void updateSessionStatuses();
    void reconnectionStateChanged(Corlen::Sessions::SessionManagerBase* manager, bool on);
    void contactsReadOnlyChanged(bool readOnly);
    void teqaCallLogsReceived();
    void teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::Error error,
                                     Corlen::Teqa::TeqaErrorInfo info);
    void notifyCredentialsExpiry();
    void removeCredentialsExpiryNotify(bool remove = true);
    void meshtideAuthorizationChanged();
    void allowedToStartNewCommsSessionChanged();
    void openPreferencesMeshtide();
    void openPreferencesLDAP();
    bool isSessionAvailable(const Corlen::Sessions::SubSession* sess);
    // Reached by the core by name, on the handler it was given.
    void ldapQueryAuthenticationFailed();
    void ldapQueryAuthenticationFixed();
    void outlookFeatureChanged();

protected:
    virtual void setTexts(Data& data);
    virtual void addData(const Data& data);

    void removeData(Id id);
    void removeDataAt(int row);
    Data makeData(Id id, bool allowIgnore = false);

private:
    // Gives the row at that index its current texts.
    void refreshTexts(int row);
    // The rows the session's state asks for, in their order.
    QList<Data> getCreateMissingServices();
    void appendServiceRows(QList<Data>& rows);
    void appendMeshtideRows(QList<Data>& rows);
    void appendLdapRows(QList<Data>& rows);
    void appendCredentialsRows(QList<Data>& rows);
    void appendOutlookRows(QList<Data>& rows);
    void appendReadOnlyContactsRows(QList<Data>& rows);
    // Adds what rows hold, or removes the id's row when they are empty.
    void applyRows(Id id, const QList<Data>& rows);

    bool xmppHealthy() const;
    bool sipHealthy() const;
    bool TEQAEnabled() const;
    bool emergencyNoticeApplies() const;
    bool checkifCredentialsNotifyNeedsTobeShown() const;
    Data getLDAPAuthFailedMsg() const;
    int rowOf(Id id) const;
    bool configured(int attribute) const;
    void connectCoreSignals();

    const Corlen::Sessions::SessionManagerBase* m_Manager;
    bool m_Reconnecting = false;
    QList<Data> m_Rows;
    Corlen::Actions::MeshtideEnabler* m_Enabler;
    bool m_Combine;
    Clock m_Clock;
};

// The conference-room window's banners: network, calls and chat only, each
// with one short text.
class ConfRoomErrorInfoModel : public ErrorInfoModel {
    Q_OBJECT
public:
    ConfRoomErrorInfoModel(const Corlen::Sessions::SessionManagerBase* manager,
                           Corlen::Actions::MeshtideEnabler* enabler, bool combine,
                           QObject* parent);

protected:
    void setTexts(Data& data) override;
    void addData(const Data& data) override;
};

}  // namespace Models
