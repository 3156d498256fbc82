#include "ui/pc/Models/error_info_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>

#include <cstdlib>

#include "ovra/core/log.h"
#include "platform/corlen/actions/meshtide_enabler.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/teqa/teqa_credentials_control.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/chat_certificate_refusal.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Models/error_info_model")

namespace Models {
namespace {

using Config = Corlen::Configuration::Config;
using Corlen::Sessions::SubSession;
using namespace Utils::Settings;

const char* const kContext = "Models::ErrorInfoModel";
const char* const kConfRoomContext = "Models::ConfRoomErrorInfoModel";

// One banner's untranslated texts.
struct BannerTexts {
    const char* title;
    const char* description;
};

const BannerTexts kNetwork = {
    "Network connection lost",
    "All network based features are unavailable. Please check your network connection. If the "
    "problem persists contact your service provider."};
const BannerTexts kSip = {
    "Calls unavailable",
    "Calling is unavailable. Please check your network connection to ensure that your system "
    "allows calls (SIP). If the problem persists contact your service provider."};
const BannerTexts kXmpp = {
    "Chat unavailable",
    "Chat is unavailable. Please check your network connection to ensure that your system allows "
    "messaging (XMPP). If the problem persists contact your service provider."};
const BannerTexts kTeqaCallSettings = {
    "Some events are unavailable",
    "Call settings and calling from phone are unavailable. Please check your network connection. "
    "If the problem persists contact your service provider."};
const BannerTexts kTeqaCallFromPhone = {
    "Call from phone unavailable",
    "Calling from phone is unavailable. Please check your network connection and ensure that "
    "your account is properly provisioned. If the problem persists contact your service "
    "provider."};
const BannerTexts kCallLogs = {
    "Error retrieving history",
    "Unable to retrieve updated call logs. Please check your network connection. If the problem "
    "persists contact your service provider."};
const BannerTexts kMeshtideConnection = {
    "Desktop share unavailable",
    "Unable to start desktop share. Please try again later. If the problem persists, please "
    "contact your service provider."};
const BannerTexts kMeshtideCredentialsWithPreferences = {
    "Desktop share credential error",
    "Your Desktop Share credentials seem to be unavailable or invalid. You can update your "
    "credentials from the Preferences."};
const BannerTexts kMeshtideCredentials = {
    "Desktop share credential error",
    "Your Desktop Share credentials seem to be unavailable or invalid."};
const BannerTexts kLdap = {
    "Corporate directory credential error",
    "Your LDAP credentials seem to be unavailable or invalid. You can update your credentials "
    "from the Preferences."};
const char* const kLdapQueryFailedTitle = "Corporate Directory (LDAP) Error";
const BannerTexts kOutlook = {
    "Outlook not detected",
    "There was an error locating Microsoft Outlook on your system. If you have Outlook "
    "installed, please exit and restart your client. If you do not have Outlook installed, you "
    "can disable Outlook features via Preferences."};
const BannerTexts kEmergency = {"Emergency calls unavailable",
                                "Emergency calls are not supported. Please use another phone."};
const BannerTexts kReadOnlyContacts = {
    "Contact list version mismatch", "Contact list version mismatch - contact list is read only."};
const BannerTexts kCommsSessionLimit = {
    "No new communications allowed",
    "The maximum amount of communication windows has been reached. Please close some to open "
    "new ones."};

QString translated(const char* context, const char* text, const QByteArray& comment) {
    return QCoreApplication::translate(context, text, comment.constData());
}

QString titleOf(const char* title, const char* description) {
    return translated(kContext, title, QByteArray("ERROR TITLE for ") + description);
}

QString descriptionOf(const char* description) {
    return translated(kContext, description, QByteArray("ERROR DESCRIPTION ") + description);
}

void fill(ErrorInfoModel::Data& data, const BannerTexts& texts) {
    data.title = titleOf(texts.title, texts.description);
    data.description = descriptionOf(texts.description);
}

bool unavailableState(SubSession::State state) {
    return state == SubSession::Idle || state == SubSession::Connecting ||
           state == SubSession::Failed || state == SubSession::Disconnected;
}

// A started service in a state of these counts as unavailable.
bool available(const SubSession* session) {
    if (!session || !session->isStarted()) return true;
    if (unavailableState(session->getState())) return false;
    return !session->reconnectionActive();
}

// Healthy, for a banner: present, and either not in use or available.
bool healthy(const SubSession* session) {
    if (!session) return false;
    if (!session->isEnabled() || !session->isStarted()) return true;
    return available(session);
}

bool containsId(const QList<ErrorInfoModel::Data>& rows, ErrorInfoModel::Id id) {
    for (const ErrorInfoModel::Data& row : rows)
        if (row.id == id) return true;
    return false;
}

}  // namespace

ErrorInfoModel::ErrorInfoModel(const Corlen::Sessions::SessionManagerBase* manager,
                               Corlen::Actions::MeshtideEnabler* enabler, bool combine,
                               QObject* parent)
    : QAbstractListModel(parent),
      m_Manager(manager),
      m_Enabler(enabler),
      m_Combine(combine),
      m_Clock([] { return QDateTime::currentDateTime(); }) {
    OVRA_TRACE << "ErrorInfoModel created";
    // settingsActivated() may travel queued and through signal spies.
    qRegisterMetaType<SettingsPageType::Value>("Utils::Settings::SettingsPageType::Value");
    qRegisterMetaType<SettingsSectionType::Value>("Utils::Settings::SettingsSectionType::Value");
    qRegisterMetaType<SettingsItemTextId::Value>("Utils::Settings::SettingsItemTextId::Value");
    Utils::QObjectLanguageChange::Subscribe(this);
    connectCoreSignals();
    meshtideAuthorizationChanged();
}

ErrorInfoModel::~ErrorInfoModel() {
    OVRA_TRACE << "ErrorInfoModel destroyed";
}

void ErrorInfoModel::connectCoreSignals() {
    if (!m_Manager) return;
    PONDREL_CONNECT_CHECK(
        3, connect(m_Manager, &Corlen::Sessions::SessionManagerBase::subSessionStateChanged, this,
                   &ErrorInfoModel::updateSessionStatuses));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Manager, &Corlen::Sessions::SessionManagerBase::reconnectionStateChanged, this,
                   &ErrorInfoModel::reconnectionStateChanged));
    if (auto* history = m_Manager->teqaCallHistoryController()) {
        PONDREL_CONNECT_CHECK(
            3, connect(history, &Corlen::Teqa::TeqaCallHistoryController::teqaCallLogsReceived,
                       this, &ErrorInfoModel::teqaCallLogsReceived));
        PONDREL_CONNECT_CHECK(
            4,
            connect(history, &Corlen::Teqa::TeqaCallHistoryController::teqaCallLogsRetrievalFailed,
                    this, &ErrorInfoModel::teqaCallLogsRetrievalFailed));
    }
    if (auto contacts = m_Manager->contactsManager()) {
        PONDREL_CONNECT_CHECK(
            5, connect(contacts.data(), &Corlen::Contacts::Contacts::readOnlyChanged, this,
                       &ErrorInfoModel::contactsReadOnlyChanged));
    }
    if (auto* control = m_Manager->getPasswordExpiryNotifier()) {
        using Control = Corlen::Teqa::TeqaCredentialsControl;
        PONDREL_CONNECT_CHECK(4, connect(this, &ErrorInfoModel::credentialUpdateSelected, control,
                                         &Control::credentialsUpdateNeeded));
        PONDREL_CONNECT_CHECK(4, connect(this, &ErrorInfoModel::pwdExpiryNotifyIgnored, control,
                                         &Control::storeNotificationCancelledTimeStamp));
        PONDREL_CONNECT_CHECK(3, connect(control, &Control::notifyCredentialsExpiry, this,
                                         &ErrorInfoModel::notifyCredentialsExpiry));
        PONDREL_CONNECT_CHECK(3, connect(control, SIGNAL(removeExpiryNotification()), this,
                                         SLOT(removeCredentialsExpiryNotify())));
        PONDREL_CONNECT_CHECK(3, connect(control, &Control::passwordChangeResult, this,
                                          &ErrorInfoModel::removeCredentialsExpiryNotify));
    }
    if (m_Enabler) {
        PONDREL_CONNECT_CHECK(3, connect(m_Enabler, &Corlen::Actions::Enabler::enable, this,
                                          &ErrorInfoModel::meshtideAuthorizationChanged));
    }
}

int ErrorInfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Rows.size();
}

QVariant ErrorInfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Rows.size()) return QVariant();
    const Data& row = m_Rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case Qt::StatusTipRole:
            return row.description;
        case AllowIgnoreRole:
            return row.allowIgnore;
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> ErrorInfoModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(AllowIgnoreRole, QByteArrayLiteral("allowIgnore"));
    return names;
}

bool ErrorInfoModel::event(QEvent* event) {
    if (event->type() != QEvent::LanguageChange) return QAbstractListModel::event(event);
    for (int row = 0; row < m_Rows.size(); ++row) refreshTexts(row);
    return true;
}

QString ErrorInfoModel::enumToString(Id id) {
    const QMetaEnum meta = QMetaEnum::fromType<Id>();
    const char* key = meta.valueToKey(id);
    return QStringLiteral("%1::%2(%3)")
        .arg(QLatin1String(kContext), QLatin1String(meta.name()),
             key ? QString::fromLatin1(key) : QString::number(int(id)));
}

ErrorInfoModel::Data ErrorInfoModel::makeData(Id id, bool allowIgnore) {
    Data data;
    data.id = id;
    setTexts(data);
    data.allowIgnore = allowIgnore;
    return data;
}

bool ErrorInfoModel::configured(int attribute) const {
    const Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    return config && config->getValue(Config::Attribute(attribute)).toBool();
}

void ErrorInfoModel::setTexts(Data& data) {
    switch (data.id) {
        case Network:
            fill(data, kNetwork);
            break;
        case SIP:
            fill(data, kSip);
            break;
        case XMPP:
            fill(data, kXmpp);
            if (chatCertificateRefused(m_Manager)) data.description = chatCertificateRefusalText();
            break;
        case TEQA:
            if (configured(Config::TeqaCallSettingsEnabled)) {
                fill(data, kTeqaCallSettings);
            } else if (configured(Config::CallFromPhoneEnabled)) {
                fill(data, kTeqaCallFromPhone);
            } else {
                data.title.clear();
                data.description.clear();
            }
            break;
        case TEQACallLogs:
            fill(data, kCallLogs);
            break;
        case Meshtide:
            if (m_Enabler && m_Enabler->hasConnectionFailed()) {
                fill(data, kMeshtideConnection);
            } else if (!configured(Config::MeshtideCredentialsHidden)) {
                fill(data, kMeshtideCredentialsWithPreferences);
                data.action = OpenMeshtidePreferences;
            } else {
                fill(data, kMeshtideCredentials);
            }
            break;
        case LDAP:
            fill(data, kLdap);
            data.action = OpenLdapPreferences;
            break;
        case Outlook:
            fill(data, kOutlook);
            break;
        case EmergencyCalls:
            fill(data, kEmergency);
            break;
        case ReadOnlyContacts:
            fill(data, kReadOnlyContacts);
            break;
        case CommsSessionLimit:
            fill(data, kCommsSessionLimit);
            break;
        case TEQACredentials: {
            const auto* control = m_Manager ? m_Manager->getPasswordExpiryNotifier() : nullptr;
            if (!control) break;
            data.title = control->getDaysToPasswordExpiry() < 0
                             ? translated(kContext, "Password has expired", "WARNING")
                             : translated(kContext, "Password expires soon", "WARNING");
            data.description = QStringLiteral(" ");
            break;
        }
        case XMPPAndSIP:
        case DNDActive:
        case CallForwardActive:
            break;
    }
}

ErrorInfoModel::Data ErrorInfoModel::getLDAPAuthFailedMsg() const {
    Data data;
    data.id = LDAP;
    data.title = titleOf(kLdapQueryFailedTitle, kLdap.description);
    data.description = descriptionOf(kLdap.description);
    data.action = OpenLdapPreferences;
    return data;
}

void ErrorInfoModel::addData(const Data& data) {
    if (rowOf(data.id) >= 0) return;
    OVRA_INFO << "Error raised in main window: " << enumToString(data.id)
              << " text: " << data.title;
    const int row = m_Rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_Rows.append(data);
    endInsertRows();
}

int ErrorInfoModel::rowOf(Id id) const {
    for (int row = 0; row < m_Rows.size(); ++row)
        if (m_Rows.at(row).id == id) return row;
    return -1;
}

void ErrorInfoModel::removeData(Id id) {
    OVRA_TRACE << "Removing data: " << enumToString(id);
    const int row = rowOf(id);
    if (row < 0) return;
    OVRA_TRACE << "Found data at " << row;
    removeDataAt(row);
}

void ErrorInfoModel::removeDataAt(int row) {
    if (row < 0 || row >= m_Rows.size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    const Data removed = m_Rows.takeAt(row);
    endRemoveRows();
    if (removed.messageWindow) removed.messageWindow->close();
}

bool ErrorInfoModel::isSessionAvailable(const SubSession* sess) {
    return available(sess);
}

bool ErrorInfoModel::xmppHealthy() const {
    const auto* presence = m_Manager->getPresenceController();
    if (presence && presence->getOfflineMode()) return true;
    return healthy(m_Manager->getXmppSubSession());
}

bool ErrorInfoModel::sipHealthy() const {
    return healthy(m_Manager->getSipSubSession());
}

bool ErrorInfoModel::TEQAEnabled() const {
    const SubSession* teqa = m_Manager->getTeqaSubSession();
    if (!teqa || !teqa->isEnabled()) return true;
    if (!configured(Config::TeqaCallSettingsEnabled) && !configured(Config::CallFromPhoneEnabled))
        return true;
    if (m_Reconnecting) return false;
    return available(teqa);
}

bool ErrorInfoModel::emergencyNoticeApplies() const {
    return configured(Config::EmergencyCallNoticeEnabled) &&
           !configured(Config::EmergencyCallingEnabled);
}

bool ErrorInfoModel::checkifCredentialsNotifyNeedsTobeShown() const {
    const auto* control = m_Manager ? m_Manager->getPasswordExpiryNotifier() : nullptr;
    if (!control) return false;
    const int days = control->getDaysToPasswordExpiry();
    const Config* config = m_Manager->getConfig();
    const int limit = config ? config->getValue(Config::PasswordExpiryNotificationDays).toInt() : 0;
    if (days >= 0 && days > limit) return false;
    const qint64 dismissed = Corlen::Settings(Corlen::Settings::User)
                                 .value(QStringLiteral("settings/password/expiryNotification"), 0)
                                 .toLongLong();
    return std::abs(QDateTime::fromMSecsSinceEpoch(dismissed).daysTo(m_Clock())) >= 1;
}

void ErrorInfoModel::appendServiceRows(QList<Data>& rows) {
    const bool xmpp = xmppHealthy();
    const bool sip = sipHealthy();
    if (!TEQAEnabled()) {
        Data teqa = makeData(TEQA);
        if (!teqa.title.isEmpty()) rows.append(teqa);
    }
    if (!xmpp && !sip && m_Combine) {
        rows.append(makeData(XMPPAndSIP));
    } else {
        if (!xmpp) rows.append(makeData(XMPP));
        if (!sip) rows.append(makeData(SIP));
    }
    if (emergencyNoticeApplies()) rows.append(makeData(EmergencyCalls));
}

void ErrorInfoModel::appendMeshtideRows(QList<Data>& rows) {
    if (m_Enabler && (m_Enabler->hasAuthorizationFailed() || m_Enabler->hasConnectionFailed()))
        rows.append(makeData(Meshtide));
}

void ErrorInfoModel::appendLdapRows(QList<Data>& rows) {
    bool queryFailed = false;
    if (!m_Manager || m_Manager->isLdapAuthenticated(queryFailed)) return;
    if (queryFailed) {
        OVRA_TRACE << "Appending.";
        rows.append(getLDAPAuthFailedMsg());
    } else {
        OVRA_TRACE << "Creating.";
        rows.append(makeData(LDAP));
    }
}

void ErrorInfoModel::appendCredentialsRows(QList<Data>& rows) {
    if (m_Reconnecting && rowOf(TEQACredentials) < 0) return;
    if (!checkifCredentialsNotifyNeedsTobeShown()) return;
    removeData(TEQACredentials);
    rows.append(makeData(TEQACredentials, true));
}

void ErrorInfoModel::appendOutlookRows(QList<Data>& rows) {
    if (m_Manager && !m_Manager->isOutlookAvailable()) rows.append(makeData(Outlook));
}

void ErrorInfoModel::appendReadOnlyContactsRows(QList<Data>& rows) {
    auto contacts = m_Manager ? m_Manager->contactsManager() : nullptr;
    if (contacts && contacts->isReadOnly()) rows.append(makeData(ReadOnlyContacts));
}

QList<ErrorInfoModel::Data> ErrorInfoModel::getCreateMissingServices() {
    QList<Data> rows;
    if (m_Reconnecting) {
        rows.append(makeData(Network));
    } else {
        appendServiceRows(rows);
        appendMeshtideRows(rows);
        appendLdapRows(rows);
    }
    appendCredentialsRows(rows);
    appendOutlookRows(rows);
    appendReadOnlyContactsRows(rows);
    return rows;
}

void ErrorInfoModel::updateSessionStatuses() {
    if (!m_Manager || !m_Manager->isOperating()) {
        OVRA_TRACE << "Not operating. Returning.";
        return;
    }
    const QList<Data> wanted = getCreateMissingServices();
    for (int row = m_Rows.size() - 1; row >= 0; --row) {
        OVRA_TRACE << "Looking for data: " << enumToString(m_Rows.at(row).id);
        if (containsId(wanted, m_Rows.at(row).id)) {
            OVRA_TRACE << "Found.";
            if (m_Rows.at(row).id == XMPP) refreshTexts(row);
        } else {
            OVRA_TRACE << "Did not find. Removing at " << row;
            removeDataAt(row);
        }
    }
    for (const Data& data : wanted) {
        OVRA_TRACE << "Adding data: " << enumToString(data.id);
        addData(data);
    }
}

void ErrorInfoModel::refreshTexts(int row) {
    // Also the chat row's reason, which may come after the row (connecting,
    // then refused).
    Data data = m_Rows.at(row);
    setTexts(data);
    if (data.title == m_Rows.at(row).title && data.description == m_Rows.at(row).description) return;
    m_Rows[row] = data;
    emit dataChanged(index(row), index(row), {});
}

void ErrorInfoModel::reconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool on) {
    m_Reconnecting = on;
    for (Id id : {TEQA, XMPP, SIP, Network, Meshtide, LDAP}) {
        OVRA_TRACE << "Clearing: " << enumToString(id);
        removeData(id);
    }
    if (on)
        addData(makeData(Network));
    else
        removeData(Network);
}

void ErrorInfoModel::contactsReadOnlyChanged(bool readOnly) {
    if (readOnly)
        addData(makeData(ReadOnlyContacts));
    else
        removeData(ReadOnlyContacts);
}

void ErrorInfoModel::teqaCallLogsReceived() {
    removeData(TEQACallLogs);
}

void ErrorInfoModel::teqaCallLogsRetrievalFailed(Corlen::Teqa::TeqaComponent::Error,
                                                 Corlen::Teqa::TeqaErrorInfo) {
    addData(makeData(TEQACallLogs));
}

void ErrorInfoModel::notifyCredentialsExpiry() {
    removeData(TEQACredentials);
    if (checkifCredentialsNotifyNeedsTobeShown()) addData(makeData(TEQACredentials, true));
}

void ErrorInfoModel::removeCredentialsExpiryNotify(bool remove) {
    if (remove) removeData(TEQACredentials);
}

void ErrorInfoModel::applyRows(Id id, const QList<Data>& rows) {
    if (rows.isEmpty()) {
        removeData(id);
        return;
    }
    for (const Data& data : rows) addData(data);
}

void ErrorInfoModel::meshtideAuthorizationChanged() {
    QList<Data> rows;
    appendMeshtideRows(rows);
    applyRows(Meshtide, rows);
}

void ErrorInfoModel::outlookFeatureChanged() {
    QList<Data> rows;
    appendOutlookRows(rows);
    applyRows(Outlook, rows);
}

void ErrorInfoModel::ldapQueryAuthenticationFailed() {
    addData(getLDAPAuthFailedMsg());
}

void ErrorInfoModel::ldapQueryAuthenticationFixed() {
    removeData(LDAP);
}

void ErrorInfoModel::allowedToStartNewCommsSessionChanged() {
    const auto* enabler = qobject_cast<const Corlen::Actions::Enabler*>(sender());
    if (!enabler) return;
    if (enabler->isEnabled(Corlen::Actions::Action::Call))
        removeData(CommsSessionLimit);
    else
        addData(makeData(CommsSessionLimit));
}

void ErrorInfoModel::openPreferencesMeshtide() {
    emit settingsActivated(SettingsPageType::Advanced, SettingsSectionType::Credentials,
                           SettingsItemTextId::MeshtideCredentials);
}

void ErrorInfoModel::openPreferencesLDAP() {
    emit settingsActivated(SettingsPageType::Advanced, SettingsSectionType::Credentials,
                           SettingsItemTextId::LDAPCredentials);
}

void ErrorInfoModel::showExtendedInfo(int idx) {
    if (idx < 0 || idx >= m_Rows.size()) return;
    Data row = m_Rows.at(idx);
    if (row.id == TEQACredentials) {
        const auto* control = m_Manager ? m_Manager->getPasswordExpiryNotifier() : nullptr;
        if (!control) return;
        const int days = control->getDaysToPasswordExpiry();
        if (days < 0)
            emit settingsActivated(SettingsPageType::General, SettingsSectionType::Login,
                                   SettingsItemTextId::UpdatePassword);
        else
            emit credentialUpdateSelected(days);
        return;
    }
    if (!row.messageWindow) {
        const QDialogButtonBox::StandardButtons buttons =
            row.action != NoAction ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                   : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok);
        row.messageWindow = new Dialogs::MessageWindow(nullptr, row.title, row.description, false,
                                                       QStyle::SP_MessageBoxInformation, buttons,
                                                       false, false, false);
        m_Rows[idx] = row;
        // One acceptance asks for the preferences once, however often "More"
        // was used on the row.
        if (row.action == OpenLdapPreferences)
            connect(row.messageWindow.data(), &Dialogs::MessageWindow::messageAccepted, this,
                    &ErrorInfoModel::openPreferencesLDAP, Qt::UniqueConnection);
        else if (row.action == OpenMeshtidePreferences)
            connect(row.messageWindow.data(), &Dialogs::MessageWindow::messageAccepted, this,
                    &ErrorInfoModel::openPreferencesMeshtide, Qt::UniqueConnection);
    }
    row.messageWindow->show();
    row.messageWindow->raise();
    row.messageWindow->activateWindow();
}

void ErrorInfoModel::infoIgnored(int idx) {
    if (idx < 0 || idx >= m_Rows.size()) return;
    if (m_Rows.at(idx).id != TEQACredentials) return;
    removeDataAt(idx);
    emit pwdExpiryNotifyIgnored();
}

ConfRoomErrorInfoModel::ConfRoomErrorInfoModel(const Corlen::Sessions::SessionManagerBase* manager,
                                               Corlen::Actions::MeshtideEnabler* enabler,
                                               bool combine, QObject* parent)
    : ErrorInfoModel(manager, enabler, combine, parent) {
    // The base's first authorisation check ran before this filter existed.
    removeData(Meshtide);
}

void ConfRoomErrorInfoModel::setTexts(Data& data) {
    static const char* const titles[] = {
        "All network-based features are unavailable. Check your network connection. If the "
        "problem persists, contact your administrator.",
        "Calls are currently unavailable. If the problem persists, contact your administrator.",
        "Chat is currently unavailable. If the problem persists, contact your administrator.",
        "Calls and chat are currently unavailable. If the problem persists, contact your "
        "administrator.",
    };
    if (data.id < Network || data.id > XMPPAndSIP) return;
    data.title = translated(kConfRoomContext, titles[data.id], "ERROR");
    data.description.clear();
}

void ConfRoomErrorInfoModel::addData(const Data& data) {
    if (data.id > XMPPAndSIP) return;
    ErrorInfoModel::addData(data);
}

}  // namespace Models
