#include "ui/pc/Utils/Settings/PageContentProviders/general/general_page_handler.h"

#include <QCoreApplication>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/teqa/teqa_error_info.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/forgot_pwd_link_helper.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"
#include "ui/pc/application.h"
#include "ui/pc/i18n.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/general")

namespace Utils {
namespace Settings {

namespace {

using Config = Corlen::Configuration::Config;
using Id = SettingsItemTextId;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::UserCredentials;

const char* const kLanguageKey = "settings/language/active";
const char* const kTranslations = ":/translations";

QString storedLanguageCode() {
    return Corlen::Settings(Corlen::Settings::Application)
        .value(QLatin1String(kLanguageKey), QStringLiteral("en"))
        .toString();
}

// A confirmation switch of the Notifications section.
struct Confirmation {
    Id::Value id;
    const char* key;
    bool inverted;
    QList<Config::Attribute> needs;  // one of them; none: always
};

}  // namespace

GeneralPageHandler::GeneralPageHandler(QObject* parent) : PageContentProvider(parent) {}

QList<SettingsItem*> GeneralPageHandler::getSectionContent(
    SettingsSectionType::Value section, const Corlen::Sessions::SessionManagerBase* manager,
    QObject* parent) {
    if (manager && !m_SessionWatcher) bindSession(manager);
    switch (section) {
    case SettingsSectionType::Language:
        return languageContent(parent);
    case SettingsSectionType::Login:
        return loginContent(manager, parent);
    case SettingsSectionType::Notifications:
        return notificationsContent(manager, parent);
    default:
        break;
    }
    OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);
    // Not reached: the assertion returns, which not every build's flow
    // analysis sees.
    return {};
}

void GeneralPageHandler::bindSession(const Corlen::Sessions::SessionManagerBase* manager) {
    m_SessionWatcher = new Utils::SessionStateWatcherEnabler(
        manager, Utils::SessionStateWatcherEnabler::NoSubSession, this);
    m_CredentialsManager = manager->credentialsManager();
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(updatePassword(QString, QString)), manager,
                                     SLOT(sendCredentials(QString, QString))));
    PONDREL_CONNECT_CHECK(
        4, connect(manager, SIGNAL(passwordChangeResult(bool, Corlen::Teqa::TeqaErrorInfo)), this,
                   SLOT(passwordChangeResult(bool, Corlen::Teqa::TeqaErrorInfo))));
}

QList<SettingsItem*> GeneralPageHandler::languageContent(QObject* parent) {
    auto* languages = new SettingsItem(SettingsItemType::DropDown, this, Id::Languages, parent);
    PONDREL_CONNECT_CHECK(4, connect(languages, SIGNAL(valueChanged(QString)), this,
                                     SLOT(languageChanged(QString))));
    const QString active = storedLanguageCode();
    const QMap<QString, QString>& available = I18N::availableLanguages();
    for (auto it = available.cbegin(); it != available.cend(); ++it) {
        // Only languages the program has a translation of are offered.
        if (!I18N::translationLoads(QStringLiteral("ui_") + it.key(), QStringLiteral(":/translations")))
            continue;
        m_Languages.insert(it.value(), it.key());
        if (it.key() == active) m_ActiveLanguage = it.value();
    }
    return {languages};
}

QList<SettingsItem*> GeneralPageHandler::loginContent(
    const Corlen::Sessions::SessionManagerBase* manager, QObject* parent) {
    auto* remember = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::RememberPassword, parent);
    bindSwitch(remember, Corlen::Settings::Application, QStringLiteral("login/savepassword"), false);
    if (m_CredentialsManager)
        PONDREL_CONNECT_CHECK(4, connect(remember, SIGNAL(onChanged(bool)), this, SLOT(savePassword(bool))));

    auto* signIn = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::SignInAutomatically, parent);
    signIn->setOn(Corlen::Settings(Corlen::Settings::Application)
                      .value(QStringLiteral("login/autologin"), false)
                      .toBool());
    signIn->setEnabled(remember->isOn());
    // Automatic sign-in needs a remembered password.
    PONDREL_CONNECT_CHECK(4, connect(remember, &SettingsItem::onChanged, signIn,
                                     [signIn](bool on) {
                                         signIn->setEnabled(on);
                                         if (!on) signIn->setOn(false);
                                     },
                                     Qt::DirectConnection));
    bindSwitch(signIn, Corlen::Settings::Application, QStringLiteral("login/autologin"), false);

    QList<SettingsItem*> items{remember, signIn};
    if (manager && anyConfigured(manager, {Config::PasswordChangeEnabled}))
        items << passwordChangeItem(parent);
    return items;
}

SettingsItem* GeneralPageHandler::passwordChangeItem(QObject* parent) {
    auto* update = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::UpdatePassword, parent);
    m_UpdatePasswordItem = update;
    PONDREL_CONNECT_CHECK(4, connect(update, SIGNAL(onChanged(bool)), this,
                                     SLOT(passwordUpdateSwitchChanged(bool))));
    if (m_SessionWatcher) m_SessionWatcher->connect(static_cast<const QObject*>(update));

    m_CurrentPasswordItem = passwordField(Id::CurrentPassword, update);
    if (!Corlen::Settings::KForgotPasswordUrl.trimmed().isEmpty()) {
        auto* forgot = new SettingsItem(SettingsItemType::Link, this, Id::ForgotPassword, update);
        update->addChildItem(forgot);
        PONDREL_CONNECT_CHECK(4, connect(forgot, SIGNAL(clicked()), this, SLOT(forgotPasswordClicked())));
    }
    m_NewPasswordItem = passwordField(Id::NewPassword, update);
    m_VerifyNewPasswordItem = passwordField(Id::VerifyNewPassword, update);
    return update;
}

SettingsItem* GeneralPageHandler::passwordField(SettingsItemTextId::Value id, SettingsItem* parent) {
    auto* field = new SettingsItem(SettingsItemType::PasswordInputField, this, id, parent);
    parent->addChildItem(field);
    PONDREL_CONNECT_CHECK(4, connect(field, SIGNAL(valueEdited(QString)), this,
                                     SLOT(checkAndUpdatePassword())));
    return field;
}

QList<SettingsItem*> GeneralPageHandler::notificationsContent(
    const Corlen::Sessions::SessionManagerBase* manager, QObject* parent) {
    const Confirmation confirmations[] = {
        {Id::AskBeforeDeletingContact, "settings/confirmations/removeContact", false, {}},
        {Id::AskBeforeDeletingHistoryInformation, "settings/confirmations/historyRecord", false,
         {Config::ChatEnabled}},
        {Id::AskBeforePublishingLocation, "presence/location_publish/dontAskAgain", true,
         {Config::LocationEnabled}},
        {Id::AskBeforeEndingCommunication, "settings/confirmations/endCommunication", false,
         {Config::AudioEnabled, Config::WebCollaborationEnabled}},
        {Id::AskBeforeHoldingCall, "settings/confirmations/holdCall", false, {Config::AudioEnabled}},
    };
    QList<SettingsItem*> items;
    for (const Confirmation& confirmation : confirmations) {
        if (!confirmation.needs.isEmpty() && !anyConfigured(manager, confirmation.needs)) continue;
        auto* item = new SettingsItem(SettingsItemType::SwitchWithColumn, this, confirmation.id, parent);
        bindSwitch(item, Corlen::Settings::User, QLatin1String(confirmation.key), true,
                   confirmation.inverted);
        items << item;
    }
    return items;
}

void GeneralPageHandler::bindSwitch(SettingsItem* item, Corlen::Settings::SettingsType scope,
                                    const QString& key, bool defaultValue, bool inverted) {
    bindSwitchToSetting(item, scope, key, defaultValue, inverted, this);
}

QString GeneralPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
    case Id::Languages:
        return QString();
    case Id::SignInAutomatically:
        return tr("Sign in automatically");
    case Id::UpdatePassword:
        return tr("Update password");
    case Id::CurrentPassword:
        return tr("Current password");
    case Id::NewPassword:
        return tr("New password");
    case Id::ForgotPassword:
        return tr("Forgot password?");
    case Id::VerifyNewPassword:
        return tr("Verify new password");
    case Id::RememberPassword:
        return tr("Remember password");
    case Id::AskBeforeDeletingContact:
        return tr("Ask before deleting contact");
    case Id::AskBeforeDeletingHistoryInformation:
        return tr("Ask before deleting history information");
    case Id::AskBeforePublishingLocation:
        return tr("Ask before publishing location");
    case Id::AskBeforeEndingCommunication:
        return tr("Ask before ending a communication");
    case Id::AskBeforeHoldingCall:
        return tr("Ask before holding call");
    default:
        return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString GeneralPageHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    switch (item.getErrorTextId()) {
    case Id::NoError:
        return QString();
    case Id::CurrentPasswordWrong:
        return tr("Current password isn't correct", "ERROR");
    case Id::NewPasswordEmpty:
        return tr("New password can't be empty", "ERROR");
    case Id::VerifyPasswordDifferentFromNewPassword:
        return tr("New passwords don't match", "ERROR");
    case Id::PasswordUpdateFailed:
        return m_LastPasswordErrorText + QLatin1Char('\n') +
               tr("Error Code: %1", "ERROR DESCRIPTION GENERIC NETWORK ERROR with Error Code: %1")
                   .arg(m_LastPasswordErrorCode);
    default:
        return PageContentProvider::getErrorText(item, refresh);
    }
}

QString GeneralPageHandler::getText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
    case Id::Languages: {
        // Re-read after a language change: another page may have chosen it,
        // and answering with this page's older choice would choose back.
        const QString active = refresh ? m_Languages.key(storedLanguageCode()) : m_ActiveLanguage;
        if (m_Languages.contains(active)) return active;
        return m_Languages.isEmpty() ? QString() : m_Languages.firstKey();
    }
    case Id::CurrentPassword:
        return m_CurrentPassword;
    case Id::NewPassword:
        return m_NewPassword;
    case Id::VerifyNewPassword:
        return m_VerifyPassword;
    default:
        return PageContentProvider::getText(item, refresh);
    }
}

QString* GeneralPageHandler::passwordText(SettingsItemTextId::Value id) {
    switch (id) {
    case Id::CurrentPassword:
        return &m_CurrentPassword;
    case Id::NewPassword:
        return &m_NewPassword;
    case Id::VerifyNewPassword:
        return &m_VerifyPassword;
    default:
        return nullptr;
    }
}

bool GeneralPageHandler::setText(const SettingsItem& item, const QString& text) {
    if (item.getTextId() == Id::Languages) {
        if (!m_Languages.contains(text)) return false;
        m_ActiveLanguage = text;
        return true;
    }
    if (QString* stored = passwordText(item.getTextId())) {
        // An empty text always counts as a change, so clearing runs a check.
        if (text == *stored && !text.isEmpty()) return false;
        *stored = text;
        return true;
    }
    return PageContentProvider::setText(item, text);
}

QStringList GeneralPageHandler::getValues(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::Languages) return m_Languages.keys();
    return PageContentProvider::getValues(item, refresh);
}

void GeneralPageHandler::languageChanged(QString language) {
    if (language != m_ActiveLanguage && m_Languages.contains(language)) m_ActiveLanguage = language;
    const QString code = m_Languages.value(m_ActiveLanguage);
    if (storedLanguageCode() == code) return;
    Corlen::Settings(Corlen::Settings::Application).setValue(QLatin1String(kLanguageKey), code);
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    OVRA_CHECK(app);
    if (!app) return;
    const QString translation =
        I18N::availableLanguages().contains(code) ? code : QStringLiteral("en");
    const QString folder = QLatin1String(kTranslations);
    app->setTranslator(Utils::TranslatorUi, QStringLiteral("ui_") + translation, folder);
    app->setTranslator(Utils::TranslatorQt, QStringLiteral("qt_") + translation, folder);
    app->setTranslator(Utils::TranslatorCustom, QStringLiteral("ui_custom_") + translation, folder);
}

void GeneralPageHandler::savePassword(bool on) {
    OVRA_ASSERT_RETURN(m_CredentialsManager);
    m_CredentialsManager->setSavePassword(on);
    UserCredentials credentials;
    if (m_CredentialsManager->getCurrentCredentials(credentials))
        m_CredentialsManager->addCredentials(credentials);
}

void GeneralPageHandler::passwordUpdateSwitchChanged(bool on) {
    OVRA_ASSERT_RETURN(m_UpdatePasswordItem && m_CurrentPasswordItem && m_NewPasswordItem &&
                       m_VerifyNewPasswordItem);
    if (on) return;
    for (SettingsItem* field : {m_CurrentPasswordItem.data(), m_NewPasswordItem.data(),
                                m_VerifyNewPasswordItem.data()})
        field->setValue(QString());
    for (SettingsItem* item : {m_CurrentPasswordItem.data(), m_NewPasswordItem.data(),
                               m_VerifyNewPasswordItem.data(), m_UpdatePasswordItem.data()})
        item->setErrorTextId(Id::NoError);
}

bool GeneralPageHandler::storedPassword(QString* password) const {
    if (!m_CredentialsManager) return false;
    UserCredentials credentials;
    if (!m_CredentialsManager->getCredentials(m_CredentialsManager->m_UserUri, credentials))
        return false;
    *password = credentials.getCredentials(Corlen::Utils::Credentials::Platform).getPassword();
    return true;
}

void GeneralPageHandler::checkAndUpdatePassword() {
    QString stored;
    if (!storedPassword(&stored)) return;
    QObject* edited = sender();
    auto setError = [](const QPointer<SettingsItem>& field, Id::Value error) {
        if (field) field->setErrorTextId(error);
    };

    bool passed = m_CurrentPassword == stored;
    setError(m_CurrentPasswordItem, passed ? Id::NoError : Id::CurrentPasswordWrong);

    if (m_NewPassword.isEmpty()) {
        passed = false;
        if (edited && edited == m_NewPasswordItem) setError(m_NewPasswordItem, Id::NewPasswordEmpty);
    } else {
        setError(m_NewPasswordItem, Id::NoError);
    }

    if (m_NewPassword != m_VerifyPassword) {
        if (edited && edited == m_VerifyNewPasswordItem)
            setError(m_VerifyNewPasswordItem, Id::VerifyPasswordDifferentFromNewPassword);
        return;
    }
    setError(m_VerifyNewPasswordItem, Id::NoError);
    if (!passed) return;
    if (m_UpdatePasswordItem) {
        m_UpdatePasswordItem->setWaiting(true);
        m_UpdatePasswordItem->setErrorTextId(Id::NoError);
    }
    m_LastPasswordErrorCode = 0;
    m_LastPasswordErrorText.clear();
    emit updatePassword(m_CurrentPassword, m_NewPassword);
}

void GeneralPageHandler::passwordChangeResult(bool success,
                                              const Corlen::Teqa::TeqaErrorInfo& errorInfo) {
    if (m_UpdatePasswordItem) m_UpdatePasswordItem->setWaiting(false);
    if (!success) {
        if (!m_UpdatePasswordItem) return;
        m_LastPasswordErrorCode = errorInfo.code;
        m_LastPasswordErrorText = errorInfo.text;
        m_UpdatePasswordItem->setErrorTextId(Id::PasswordUpdateFailed);
        return;
    }
    if (!m_CredentialsManager) return;
    UserCredentials credentials;
    if (!m_CredentialsManager->getCredentials(m_CredentialsManager->m_UserUri, credentials)) return;
    // The entry keeps what else it holds (its address, its service), only
    // the password is new.
    CredentialsData platform = credentials.getCredentials(Corlen::Utils::Credentials::Platform);
    platform.setPassword(m_NewPassword);
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, platform);
    m_CredentialsManager->updateCredentials(credentials);
}

void GeneralPageHandler::forgotPasswordClicked() {
    const QUrl address = Utils::ForgotPwdLinkHelper::getForgotPasswordLink();
    OVRA_INFO << "Opening pw help link: " << address.toString();
    // Only http and https reach the browser: the address is configuration.
    Utils::Browser::open(address);
}

}  // namespace Settings
}  // namespace Utils
