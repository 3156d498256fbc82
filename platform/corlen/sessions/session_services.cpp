#include "platform/corlen/sessions/session_services.h"

#include "ovra/core/log.h"

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/account_settings/availability_rules.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/call_settings_store.h"
#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"

OVRA_LOG_SOURCE("platform/corlen/sessions/session_services")

namespace Corlen {
namespace Sessions {

namespace {

using Configuration::Config;
using Services::CallSettingsObject;

// RFC 4514: the characters a DN attribute value escapes.
QString escapedDnValue(const QString& value) {
    QString escaped;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool special = QStringLiteral(",+\"\\<>;=").contains(c) || c == QChar(0) ||
                             (i == 0 && (c == '#' || c == ' ')) || (i == value.size() - 1 && c == ' ');
        if (special) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void installCallSettings(SessionManagerBase& session, const Config& config) {
    static const struct {
        Config::Attribute flag;
        CallSettingsObject::Type type;
    } kServices[] = {
        {Config::DoNotDisturbServiceEnabled, CallSettingsObject::DoNotDisturb},
        {Config::CallForwardingAlwaysServiceEnabled, CallSettingsObject::CallForwardingAlways},
        {Config::CallForwardingBusyServiceEnabled, CallSettingsObject::CallForwardingBusy},
        {Config::CallForwardingNotReachableServiceEnabled, CallSettingsObject::CallForwardingNotReachable},
        {Config::CallForwardingNoAnswerServiceEnabled, CallSettingsObject::CallForwardingNoAnswer},
        {Config::RemoteOfficeServiceEnabled, CallSettingsObject::RemoteOffice},
        {Config::AnywhereServiceEnabled, CallSettingsObject::Anywhere},
        {Config::SimultaneousRingServiceEnabled, CallSettingsObject::SimultaneousRing},
        {Config::HideNumberServiceEnabled, CallSettingsObject::HideNumber},
    };
    auto* handler = new Services::CallSettingsHandler(&session);
    for (const auto& service : kServices)
        // No service platform here: the core's SIP service carries them out.
        if (config.getValue(service.flag).toBool()) handler->addObject(service.type)->setAppliedAtOnce(true);
    if (handler->objects().isEmpty()) {
        delete handler;
        return;
    }
    // Call waiting is the SIP service's own to keep; on, as a phone has it.
    CallSettingsObject* waiting = handler->addObject(CallSettingsObject::CallWaiting);
    waiting->reportActive(true);
    waiting->setAppliedAtOnce(true);
    Services::CallSettingsStore::keep(*handler);
    // The registrar rings the numbers and locations the core registers for
    // the user.
    if (handler->getCallSettingsObject(CallSettingsObject::SimultaneousRing)) {
        Controllers::SimultaneousRingController* ring = session.getSimultaneousRingController();
        ring->setAppliedAtOnce(true);
        Services::CallSettingsStore::keep(*ring);
    }
    if (handler->getCallSettingsObject(CallSettingsObject::Anywhere)) {
        Controllers::VantrelAnywhereController* anywhere = session.getVantrelAnywhereController();
        anywhere->setAppliedAtOnce(true);
        Services::CallSettingsStore::keep(*anywhere);
    }
    session.setCallSettingsHandler(handler);
    handler->announceReady();
}

// A directory that cannot be searched (refused login, no answer) would
// otherwise look like one that found nobody: the window's error handler
// hears of the first failure and of the next query that runs.
void tellDirectoryFailures(SessionManagerBase& session, Controllers::Search::SearchController& search) {
    QObject::connect(&search, &Controllers::Search::SearchController::directoryAnswered, &session,
                     [&session](bool ok, int code, const QString& error) {
                         bool queryFailed = false;
                         const bool failing = !session.isLdapAuthenticated(queryFailed);
                         if (ok == !failing) return;
                         if (!ok) OVRA_WARN << "The directory query failed (" << code << "): " << error;
                         session.setLdapAuthenticated(ok, !ok);
                         if (QObject* handler = session.errorInfoHandler())
                             QMetaObject::invokeMethod(handler, ok ? "ldapQueryAuthenticationFixed"
                                                                   : "ldapQueryAuthenticationFailed");
                     });
}

void installDirectory(SessionManagerBase& session, const DmService::AccountServices::Directory& directory,
                      const Config& config, Utils::Credentials::CredentialsManager* credentials,
                      const QString& typedUser, const QString& password) {
    auto* search = new Controllers::Search::SearchController(&session);
    search->setConfig(&config);
    search->setCredentialsManager(credentials);
    search->setDirectoryAttributes(directory.attributes);
    session.setSearchController(search);
    tellDirectoryFailures(session, *search);
    const QString bindDn = SessionServices::directoryBindDn(directory, typedUser);
    if (bindDn.isEmpty() || !credentials) return;
    Utils::Credentials::UserCredentials user;
    if (!credentials->getCurrentCredentials(user)) return;
    Utils::Credentials::CredentialsData ldap = user.getCredentials(Utils::Credentials::Ldap);
    if (ldap.getUsername() == bindDn && ldap.getPassword() == password) return;
    ldap.setUsername(bindDn);
    ldap.setPassword(password);
    user.setCredentials(Utils::Credentials::Ldap, ldap);
    credentials->updateCredentials(user);
}

// The credentials the preferences offer: those of the services the account
// has, in the stores' order.
QList<Utils::Credentials::Type> credentialKinds(const DmService::AccountServices& account, const Config& config) {
    QList<Utils::Credentials::Type> kinds;
    if (account.sip) kinds << Utils::Credentials::Sip;
    if (account.xmpp) kinds << Utils::Credentials::Xmpp;
    if (account.directory && config.getValue(Config::EnterpriseDirectoryEnabled).toBool())
        kinds << Utils::Credentials::Ldap;
    if (config.getValue(Config::WebCollaborationEnabled).toBool()) kinds << Utils::Credentials::Meshtide;
    return kinds;
}

// The user's own contact carries the availability the user chooses (the
// one the presence services publish).
void installOwnContact(SessionManagerBase& session, const QString& name) {
    const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts = session.contactsManager();
    if (!contacts || contacts->getOwnContact(0)) return;
    auto* own = new Contacts::IContact(contacts.data());
    own->setDisplayName(name);
    own->setPresenceData(contacts->getPresenceData());
    contacts->setOwnContact(own);
    if (Controllers::IPresenceController* presence = session.getPresenceController())
        presence->setOwnPresence(contacts->getPresenceData());
}

// The executives an assistant serves, as contacts of the executives model
// beside the user's own; the assistant calls as one of them by choosing it
// ("Call As").
void installExecutives(SessionManagerBase& session, const QStringList& executives) {
    const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts = session.contactsManager();
    if (!contacts) return;
    if (!session.getExecutiveHandler()) session.setExecutiveHandler(new Controllers::ExecutiveHandler(&session));
    // The user's own entry too, to call as oneself again.
    if (Contacts::IContact* own = contacts->getOwnContact(0)) contacts->addExecutive(own);
    for (const QString& address : executives) {
        // Of its own, not the contact list's: the executive is called at and
        // named by the document's address.
        auto* executive = new Contacts::IContact(contacts.data());
        executive->setId(contacts->nextTemporaryId());
        executive->setCallUri(address);
        executive->setDisplayName(address.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0));
        // Found by the address an executive call names, to hand the call to.
        executive->setIdentityKey(address);
        executive->setExecutiveRouting(address);
        if (!contacts->getContactByAddress(address)) contacts->setContactAddress(address, executive);
        contacts->addExecutive(executive);
    }
}

}  // namespace

QString SessionServices::userOf(const QString& serviceUser, const QString& typed) {
    return serviceUser.isEmpty() ? typed.trimmed() : serviceUser;
}

QString SessionServices::directoryBindDn(const DmService::AccountServices::Directory& directory,
                                         const QString& typed) {
    QString user = userOf(directory.user, typed);
    // A typed "alice@example.test" binds as alice.
    if (directory.user.isEmpty()) user = user.section(QLatin1Char('@'), 0, 0);
    QString bindDn = directory.bindDn;
    return bindDn.replace(QLatin1String("%u"), escapedDnValue(user));
}

void SessionServices::install(SessionManagerBase& session, const DmService::AccountServices& account,
                              const Config& config, Utils::Credentials::CredentialsManager* credentials,
                              const QString& typedUser, const QString& password) {
    if (credentials) credentials->setAvailableTypes(credentialKinds(account, config));
    if (config.getValue(Config::PresenceEnabled).toBool())
        installOwnContact(session, account.displayName.isEmpty() ? typedUser.trimmed() : account.displayName);
    if (account.directory && config.getValue(Config::EnterpriseDirectoryEnabled).toBool())
        installDirectory(session, *account.directory, config, credentials, typedUser, password);
    installCallSettings(session, config);
    // The core carries the availability rules out itself.
    if (config.getValue(Config::PresenceRulesEnabled).toBool()) new Services::AvailabilityRules(&session);
    if (config.getValue(Config::VoicemailEnabled).toBool())
        session.setVoicemailSettingsHandler(new Services::VoicemailSettingsHandler(&session));
    if (config.getValue(Config::MyRoomEnabled).toBool())
        session.setMyRoomController(new MyRoom::MyRoomController(&session));
    if (!account.executives.isEmpty()) installExecutives(session, account.executives);
    if (config.getValue(Config::TeamTelephonyEnabled).toBool()) {
        auto* blf = new BlfHolder(&session);
        blf->setEnabled(account.sip && !account.monitoredUsers.isEmpty());
        session.setBlfHolder(blf);
    }
}

}  // namespace Sessions
}  // namespace Corlen
