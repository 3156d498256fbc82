#include "ui/pc/Utils/Settings/PageContentProviders/advanced/advanced_page_handler.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "ovra/core/assert.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/Settings/Helpers/ciphered_setting.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/proxy_selection_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/settings_credential_item.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/window/qml_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/advanced")

namespace Utils {
namespace Settings {

namespace {

using Config = Corlen::Configuration::Config;
using Id = SettingsItemTextId;
using Type = SettingsItemType;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::CredentialsManager;
using Corlen::Utils::Credentials::UserCredentials;
namespace Credentials = Corlen::Utils::Credentials;

const char* const kDmUrl = "defaults/dm_config_file";
const char* const kHostPin = "security/myRoomHostPin";

// The per-user key of each call-bridge field; the moderator PIN is kept
// through the credential cipher.
const char* myRoomKey(SettingsItemTextId::Value id) {
    switch (id) {
    case Id::MyRoomDialInNumber:
        return "security/myRoomDialInNumber";
    case Id::MyRoomHostPin:
        return kHostPin;
    case Id::MyRoomPin1:
        return "security/myRoomPin1";
    case Id::MyRoomPin2:
        return "security/myRoomPin2";
    default:
        return nullptr;
    }
}

QString readMyRoomValue(SettingsItemTextId::Value id) {
    if (id == Id::MyRoomHostPin)
        return CipheredSetting(Corlen::Settings::User, QLatin1String(kHostPin)).read();
    return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(myRoomKey(id))).toString();
}

void writeMyRoomValue(SettingsItemTextId::Value id, const QString& text) {
    if (id == Id::MyRoomHostPin) {
        CipheredSetting(Corlen::Settings::User, QLatin1String(kHostPin)).write(text);
        return;
    }
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(myRoomKey(id)), text);
}

}  // namespace

AdvancedPageHandler::AdvancedPageHandler(QObject* parent) : PageContentProvider(parent) {
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (!app) return;
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(enableBasicLogging(bool)), app,
                                     SLOT(enableBasicLogging(bool))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(enableAdvancedLogging(bool)), app,
                                     SLOT(enableAdvancedLogging(bool))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(clearAllLogs()), app, SLOT(deleteLogFiles())));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(openLogsFolder()), app, SLOT(openLogFolder())));
}

QList<SettingsItem*> AdvancedPageHandler::getSectionContent(
    SettingsSectionType::Value section, const Corlen::Sessions::SessionManagerBase* manager,
    QObject* parent) {
    m_Session = manager;
    switch (section) {
    case SettingsSectionType::Troubleshoot:
        return troubleshootContent(parent);
    case SettingsSectionType::Proxy:
        return {new ProxySelectionItem(this, Id::ProxyRestartText, parent)};
    case SettingsSectionType::Credentials:
        return credentialsContent(parent);
    case SettingsSectionType::Cookies:
        return {};
    default:
        break;
    }
    OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);
    // Not reached: the assertion returns, which not every build's flow
    // analysis sees.
    return {};
}

QList<SettingsItem*> AdvancedPageHandler::troubleshootContent(QObject* parent) {
    const auto scope = Corlen::Settings::Application;
    auto* basic = new SettingsItem(Type::SwitchWithColumn, this, Id::EnableBasicLogging, parent);
    auto* detailed = new SettingsItem(Type::SwitchWithColumn, this, Id::EnableAdvancedLogging, parent);

    // The order of these connections is the order a change is handled in:
    // the application reads the stored key again when it is told.
    bindSwitchToSetting(basic, scope, QStringLiteral("settings/loggingenabled"), true, false, this);
    PONDREL_CONNECT_CHECK(3, connect(basic, SIGNAL(onChanged(bool)), this, SIGNAL(enableBasicLogging(bool))));
    auto* xmppLogging = new Corlen::Utils::SettingsValueBool(
        scope, QStringLiteral("settings/xmpploggingenabled"), basic->isOn(), this);
    PONDREL_CONNECT_CHECK(4, connect(basic, SIGNAL(onChanged(bool)), xmppLogging, SLOT(setValue(bool))));

    bindSwitchToSetting(detailed, scope, QStringLiteral("settings/advloggingenabled"), false, false, this);
    PONDREL_CONNECT_CHECK(3, connect(detailed, SIGNAL(onChanged(bool)), this,
                                     SIGNAL(enableAdvancedLogging(bool))));
    // Detailed logging needs basic logging.
    detailed->setEnabled(basic->isOn());
    PONDREL_CONNECT_CHECK(4, connect(basic, SIGNAL(onChanged(bool)), detailed, SLOT(setEnabled(bool))));
    PONDREL_CONNECT_CHECK(4, connect(basic, &SettingsItem::onChanged, detailed,
                                     [detailed](bool on) {
                                         if (!on) detailed->setOn(false);
                                     },
                                     Qt::DirectConnection));

    auto* openFolder = new SettingsItem(Type::Button, this, Id::OpenFolder, parent);
    PONDREL_CONNECT_CHECK(3, connect(openFolder, SIGNAL(clicked()), this, SIGNAL(openLogsFolder())));
    auto* clearLogs = new SettingsItem(Type::ButtonSecondary, this, Id::ClearAllLogs, parent);
    PONDREL_CONNECT_CHECK(3, connect(clearLogs, SIGNAL(clicked()), this, SLOT(clearAllLogsConfirmation())));
    return {basic, detailed, openFolder, clearLogs};
}

QList<SettingsItem*> AdvancedPageHandler::credentialsContent(QObject* parent) {
    QList<SettingsItem*> items;
    const bool withDmUrl = Corlen::Settings::KDefaultDmUrl.isEmpty();
    if (withDmUrl) {
        items << new SettingsItem(Type::Label, this, Id::DMUrl, this);
        auto* url = new SettingsItem(Type::InputField, this, Id::DMUrl, this);
        url->setReadOnly(true);
        items << url;
    }
    items << credentialItems(withDmUrl, parent);
    items << callBridgeContent(parent);
    return items;
}

QList<SettingsItem*> AdvancedPageHandler::credentialItems(bool withDmUrl, QObject* parent) {
    CredentialsManager* manager = m_Session ? m_Session->credentialsManager() : nullptr;
    if (!manager) return {};
    const bool meshtideShown = !anyConfigured(m_Session.data(), {Config::MeshtideCredentialsHidden,
                                                                 Config::PyraSharingEnabled});
    QList<SettingsItem*> items;
    for (Credentials::Type kind : manager->availableTypes()) {
        CredentialsData data;
        manager->getCurrentCredentials(kind, data);
        SettingsCredentialItem* item = nullptr;
        switch (kind) {
        case Credentials::Ldap:
        case Credentials::Meshtide: {
            const bool ldap = kind == Credentials::Ldap;
            if (!ldap && !meshtideShown) continue;
            item = new SettingsCredentialItem(this, ldap ? Id::LDAPCredentials : Id::MeshtideCredentials, parent);
            item->setUsername(data.getUsername());
            item->setPassword(data.getPassword());
            const char* save = ldap ? SLOT(saveLdapCredentials()) : SLOT(saveMeshtideCredentials());
            PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(usernameChanged(QString)), this, save));
            PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(passwordChanged(QString)), this, save));
            break;
        }
        case Credentials::Sip:
        case Credentials::Xmpp:
        case Credentials::Platform: {
            if (!withDmUrl) continue;
            const Id::Value id = kind == Credentials::Sip    ? Id::SIPCredentials
                                 : kind == Credentials::Xmpp ? Id::XMPPCredentials
                                                             : Id::TEQACredentials;
            item = new SettingsCredentialItem(this, id, parent);
            item->setReadOnly(true);
            // Shown, never the password.
            item->setUsername(data.getUsername());
            break;
        }
        default:
            continue;
        }
        items << item;
    }
    return items;
}

QList<SettingsItem*> AdvancedPageHandler::callBridgeContent(QObject* parent) {
    Corlen::MyRoom::MyRoomController* myRoom = m_Session ? m_Session->myroomController() : nullptr;
    if (!myRoom || anyConfigured(m_Session.data(), {Config::RoomsOverVideoService})) return {};
    const Id::Value fields[] = {Id::MyRoomDialInNumber, Id::MyRoomHostPin, Id::MyRoomPin1, Id::MyRoomPin2};
    for (Id::Value id : fields) *myRoomField(id) = readMyRoomValue(id);
    PONDREL_CONNECT_CHECK(
        4, connect(myRoom, SIGNAL(conferenceDataChanged(QString, QString, QString, QString, QString)), this,
                   SLOT(onMyRoomDataChanged(QString, QString, QString, QString, QString))));

    QList<SettingsItem*> items{new SettingsItem(Type::Label, this, Id::CallBridge, parent)};
    const bool autoDetected = anyConfigured(m_Session.data(), {Config::BridgeAutoDetection});
    const char* followers[] = {SIGNAL(myRoomDialInNumberChanged(QString)), SIGNAL(myRoomHostPinChanged(QString)),
                               SIGNAL(myRoomPin1Changed(QString)), SIGNAL(myRoomPin2Changed(QString))};
    for (int i = 0; i < 4; ++i) {
        auto* field = new SettingsItem(Type::InputField, this, fields[i], parent);
        field->setReadOnly(autoDetected);
        PONDREL_CONNECT_CHECK(3, connect(this, followers[i], field, SIGNAL(valueChanged(QString))));
        items << field;
    }
    return items;
}

QString* AdvancedPageHandler::myRoomField(SettingsItemTextId::Value id) {
    switch (id) {
    case Id::MyRoomDialInNumber:
        return &m_MyRoomDialInNumber;
    case Id::MyRoomHostPin:
        return &m_MyRoomHostPin;
    case Id::MyRoomPin1:
        return &m_MyRoomPin1;
    case Id::MyRoomPin2:
        return &m_MyRoomPin2;
    default:
        return nullptr;
    }
}

QString AdvancedPageHandler::textIdToCredentialsTypeName(SettingsItemTextId::Value id) const {
    switch (id) {
    case Id::SIPCredentials:
        return Utils::StringHelper::credentialsTypeName(Credentials::Sip);
    case Id::XMPPCredentials:
        return Utils::StringHelper::credentialsTypeName(Credentials::Xmpp);
    case Id::TEQACredentials:
        return Utils::StringHelper::credentialsTypeName(Credentials::Platform);
    case Id::LDAPCredentials:
        return Utils::StringHelper::credentialsTypeName(Credentials::Ldap);
    case Id::MeshtideCredentials:
        return Utils::StringHelper::credentialsTypeName(Credentials::Meshtide);
    default:
        OVRA_CHECK(false);
        return QString();
    }
}

QString AdvancedPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
    case Id::None:
        return QString();
    case Id::EnableBasicLogging:
        return tr("Basic logging");
    case Id::EnableAdvancedLogging:
        return tr("Detailed logging");
    case Id::ClearAllLogs:
        return tr("Delete Logs");
    case Id::OpenFolder:
        return tr("Show Logs");
    case Id::ProxyRestartText:
        return tr("Restart this application for changes to take effect.");
    case Id::DMUrl:
        return tr("Configuration URL");
    case Id::SIPCredentials:
    case Id::XMPPCredentials:
    case Id::TEQACredentials:
    case Id::MeshtideCredentials:
    case Id::LDAPCredentials:
        return textIdToCredentialsTypeName(item.getTextId());
    case Id::CallBridge:
        return tr("Call bridge");
    case Id::MyRoomDialInNumber:
        return tr("Phonenumber");
    case Id::MyRoomHostPin:
        return tr("Moderator PIN");
    case Id::MyRoomPin1:
        return tr("PIN 1");
    case Id::MyRoomPin2:
        return tr("PIN 2");
    default:
        return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString AdvancedPageHandler::getText(const SettingsItem& item, bool refresh) const {
    const Id::Value id = item.getTextId();
    if (id == Id::DMUrl)
        return Corlen::Settings(Corlen::Settings::Application).value(QLatin1String(kDmUrl)).toString();
    if (const QString* field = const_cast<AdvancedPageHandler*>(this)->myRoomField(id)) return *field;
    return PageContentProvider::getText(item, refresh);
}

bool AdvancedPageHandler::setText(const SettingsItem& item, const QString& text) {
    const Id::Value id = item.getTextId();
    if (id == Id::DMUrl) return false;
    QString* field = myRoomField(id);
    if (!field) {
        return PageContentProvider::setText(item, text);
    }
    *field = text;
    writeMyRoomValue(id, text);
    return true;
}

void AdvancedPageHandler::clearAllLogsConfirmation() {
    const auto* focused = qobject_cast<const QML::Window*>(QGuiApplication::focusWindow());
    const bool onTop = focused && focused->isAlwaysOnTop();
    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_question(
        tr("Confirm Deletion"), tr("Delete all log files for this application?"), onTop,
        QDialogButtonBox::StandardButtons(), false, true, nullptr);
    if (!box) return;
    box->addButton(tr("Cancel"), QDialogButtonBox::NoRole, true);
    box->addButton(tr("Delete Logs"), QDialogButtonBox::YesRole, false);
    PONDREL_CONNECT_CHECK(3, connect(box, SIGNAL(messageAccepted(bool)), this, SIGNAL(clearAllLogs())));
}

void AdvancedPageHandler::saveLdapCredentials() {
    if (const auto* item = qobject_cast<const SettingsCredentialItem*>(sender()))
        updateCredentials(Credentials::Ldap, item);
}

void AdvancedPageHandler::saveMeshtideCredentials() {
    if (const auto* item = qobject_cast<const SettingsCredentialItem*>(sender()))
        updateCredentials(Credentials::Meshtide, item);
}

void AdvancedPageHandler::updateCredentials(int type, const SettingsCredentialItem* item) {
    OVRA_ASSERT_RETURN(m_Session.Ptr() && m_Session->credentialsManager());
    CredentialsManager* manager = m_Session->credentialsManager();
    UserCredentials record;
    if (!manager->getCurrentCredentials(record)) return;
    const auto kind = static_cast<Credentials::Type>(type);
    const CredentialsData previous = record.getCredentials(kind);
    const CredentialsData entry(item->getUsername(), item->getPassword());
    // A password is never kept without the user name it belongs to.
    if (entry.getUsername().isEmpty() && !entry.getPassword().isEmpty()) return;
    record.setCredentials(kind, entry);
    manager->addCredentials(record);
    if (kind != Credentials::Meshtide) return;
    if (auto* meshtide = qobject_cast<Corlen::Meshtide::MeshtideControllerNew*>(m_Session->getMeshtideController()))
        meshtide->updateCredentials(record, previous, kind);
}

void AdvancedPageHandler::onMyRoomDataChanged(const QString& bridgeId, const QString& dialinNumber,
                                              const QString& conferenceId, const QString& moderatorCode,
                                              const QString& securityPin) {
    Q_UNUSED(bridgeId);
    // Shown only: the stored keys keep the user's own entries.
    m_MyRoomDialInNumber = dialinNumber;
    emit myRoomDialInNumberChanged(m_MyRoomDialInNumber);
    m_MyRoomHostPin = moderatorCode;
    emit myRoomHostPinChanged(m_MyRoomHostPin);
    m_MyRoomPin1 = conferenceId;
    emit myRoomPin1Changed(m_MyRoomPin1);
    m_MyRoomPin2 = securityPin;
    emit myRoomPin2Changed(m_MyRoomPin2);
}

}  // namespace Settings
}  // namespace Utils
