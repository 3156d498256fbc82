/*
 * Keeps the controllers and services of one session, and the list model of its sub-sessions. The
 * constructor makes the parts the session owns as its children; optional services are handed in
 * later, and those kept as guarded QObject pointers are cast back by their getters, reading null
 * before they are set and after they are destroyed. setSubSession() joins the pieces for a
 * connection: it fills the slot of its kind, updates the model and passes state changes on in the
 * manager's name. Setters that replace an owned part delete the old one, so pointers fetched
 * earlier must not be kept across them.
 */
#include "platform/corlen/sessions/session_manager_base.h"

#include "platform/corlen/actions/meshtide_enabler.h"

#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/conference_room/conference_room.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/controllers/guest_helper.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/outlook/integration.h"
#include "platform/corlen/presence/presence_on_demand_handler.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/corlen/teqa/teqa_credentials_control.h"
#include "platform/corlen/teqa/token_retriever.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/location.h"

namespace Corlen {
namespace Sessions {

SubSession::SubSession(const QString& name, QObject* parent, Kind kind)
    : QObject(parent), m_Name(name), m_Kind(kind) {}

// The list is flat: a valid parent is a row, and rows have no children.
int SessionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_SubSessions.size();
}

QVariant SessionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_SubSessions.size() || role != SubSessionRole) return {};
    // Handed out as a plain QObject pointer, which is null when the sub-session of that row has
    // been destroyed; the row itself stays.
    return QVariant::fromValue<QObject*>(m_SubSessions.at(index.row()).data());
}

QHash<int, QByteArray> SessionModel::roleNames() const { return {{SubSessionRole, "subSession"}}; }

void SessionModel::replace(SubSession* replaced, SubSession* subSession) {
    // A null or unlisted sub-session gives -1 and leads to the append below. With two rows listed,
    // replacing the second changes row 1 in place, while a null one adds row 2.
    const int row = replaced ? m_SubSessions.indexOf(replaced) : -1;
    if (row >= 0) {
        m_SubSessions[row] = subSession;
        emit dataChanged(index(row), index(row));
        return;
    }
    // Views must hear of the insertion before the list grows; first and last are both the old
    // size, as one row is added at the end.
    beginInsertRows(QModelIndex(), m_SubSessions.size(), m_SubSessions.size());
    m_SubSessions << subSession;
    endInsertRows();
}

// Setting the same state again is silent. The new state is stored before the signal, so a listener
// calling getState() already reads it.
void SubSession::setState(State state) {
    if (state == m_State) return;
    m_State = state;
    emit stateChanged(this, state);
}

SessionManagerBase::SessionManagerBase(const QString& userName,
                                       Corlen::Configuration::Config* config, QObject* parent)
    : QObject(parent),
      m_UserName(userName),
      m_Config(config),
      m_Contacts(new Corlen::Contacts::Contacts(this)),
      m_PresenceController(new Controllers::IPresenceController(this)),
      m_LocationSource(new Utils::Location::Source(this)),
      m_CallController(new MediaEngine::CallControllerBase(this)),
      m_TeqaCallController(new MediaEngine::CallControllerBase(this)),
      m_CommsSessionController(new Controllers::CommsSessionController(this)),
      m_XmppChatController(new Controllers::XmppChatController(this)),
      m_FtController(new Controllers::FtController(config, this)),
      m_PreferencesListener(new PreferencesListener(this)),
      m_CredentialsControl(new Teqa::TeqaCredentialsControl(this)),
      m_MwiHolder(new Sip::Utils::MwiHolder(this)),
      m_SessionModel(new SessionModel(this)),
      m_SimultaneousRingController(new Controllers::SimultaneousRingController(this)),
      m_VantrelAnywhereController(new Controllers::VantrelAnywhereController(this)) {
    // The helper is a child of the controller it serves, not of the session, so the two go
    // together.
    m_CommsSessionController->setGuestHelper(
        new Controllers::GuestHelper(*m_CommsSessionController, m_CommsSessionController));
    m_FtController->useContacts(m_Contacts);
}

SessionManagerBase::~SessionManagerBase() = default;

// The setter takes any QObject, so the cast is checked: a controller of another class gives null
// here, though getMeshtideController() still returns it.
Meshtide::MeshtideControllerBase* SessionManagerBase::meshtideController() const {
    return qobject_cast<Meshtide::MeshtideControllerBase*>(m_MeshtideController.data());
}

Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> SessionManagerBase::contactsManager()
    const {
    // Null once the contacts store has been destroyed, which is also why the two sort methods
    // below test it first.
    return m_Contacts.data();
}

void SessionManagerBase::updatePrimarySortField() {
    if (m_Contacts) m_Contacts->updatePrimarySortField();
}

void SessionManagerBase::updateFuriganaSelected() {
    if (m_Contacts) m_Contacts->updateFuriganaSelected();
}

Controllers::ExecutiveHandler* SessionManagerBase::getExecutiveHandler() const {
    // The unchecked cast holds because setExecutiveHandler(), the one writer of this member, takes
    // that very type. The same goes for the other static casts here; a setter widened to QObject
    // would need qobject_cast in its getter.
    return static_cast<Controllers::ExecutiveHandler*>(m_ExecutiveHandler.data());
}

void SessionManagerBase::setExecutiveHandler(Controllers::ExecutiveHandler* handler) {
    m_ExecutiveHandler = handler;
}

Corlen::Utils::SharedPointer<Sip::Utils::MwiHolder> SessionManagerBase::getMwiHolder() const {
    return m_MwiHolder;
}

Corlen::Utils::SharedPointer<BlfHolder> SessionManagerBase::getBlfHolder() const { return m_BlfHolder; }

void SessionManagerBase::setBlfHolder(BlfHolder* holder) { m_BlfHolder = holder; }

// Both paths must match for the open database to stay. If either differs, the old object is
// deleted before the new one is made, and pointers from getCommsDb() die with it, so users should
// ask again each time, as the recorder of OneToOneChats does.
void SessionManagerBase::initCommsDb(const QString& encryptedPath, const QString& plainPath,
                                     const QString&) {
    // The client opens the history at sign-in; the program asks again.
    if (m_CommsDb && m_CommsDb->encryptedPath() == encryptedPath && m_CommsDb->plainPath() == plainPath)
        return;
    delete m_CommsDb;
    m_CommsDb = new Databases::Comms(encryptedPath, plainPath, this);
}

// Unlike a sub-session's state, this one changes without a signal; who depends on it has to read
// getState() or isOperating().
void SessionManagerBase::setState(State state) { m_State = state; }

Outlook::Integration* SessionManagerBase::getOutlookIntegration() const {
    return static_cast<Outlook::Integration*>(m_OutlookIntegration.data());
}

Services::VoicemailSettingsHandler* SessionManagerBase::getVoicemailSettingsHandler() const {
    return static_cast<Services::VoicemailSettingsHandler*>(m_VoicemailSettingsHandler.data());
}

void SessionManagerBase::setVoicemailSettingsHandler(Services::VoicemailSettingsHandler* service) {
    m_VoicemailSettingsHandler = service;
}

Services::CallSettingsHandler* SessionManagerBase::getCallSettingsHandler() const {
    return static_cast<Services::CallSettingsHandler*>(m_CallSettingsHandler.data());
}

Controllers::Search::SearchController* SessionManagerBase::getSearchController() const {
    return static_cast<Controllers::Search::SearchController*>(m_SearchController.data());
}

Calendar::CalendarManager* SessionManagerBase::getCalendarManager() const {
    return static_cast<Calendar::CalendarManager*>(m_CalendarManager.data());
}

Calendar::ScreensaverHandler* SessionManagerBase::getScreensaverHandler() const {
    return static_cast<Calendar::ScreensaverHandler*>(m_ScreensaverHandler.data());
}

void SessionManagerBase::setCalendarManager(Calendar::CalendarManager* manager) {
    m_CalendarManager = manager;
}

void SessionManagerBase::setScreensaverHandler(Calendar::ScreensaverHandler* handler) {
    m_ScreensaverHandler = handler;
}

Presence::PresenceOnDemandHandler* SessionManagerBase::getPresenceOnDemandHandler() const {
    return static_cast<Presence::PresenceOnDemandHandler*>(m_PresenceOnDemandHandler.data());
}

void SessionManagerBase::setOutlookIntegration(Outlook::Integration* integration) {
    m_OutlookIntegration = integration;
}

void SessionManagerBase::setCallSettingsHandler(Services::CallSettingsHandler* services) {
    m_CallSettingsHandler = services;
}

void SessionManagerBase::setSearchController(Controllers::Search::SearchController* controller) {
    m_SearchController = controller;
}

namespace {
// Takes the member by reference, so that the caller's pointer itself is swapped. The new
// controller becomes a child of the owner and is deleted with it; null is allowed and leaves the
// member empty.
template <typename Controller>
void replaceOwned(Controller*& held, Controller* controller, QObject* owner) {
    // Without this test, handing in the current controller would delete it and then keep the dead
    // pointer.
    if (controller == held) return;
    delete held;
    held = controller;
    if (held) held->setParent(owner);
}
}  // namespace

void SessionManagerBase::setSimultaneousRingController(Controllers::SimultaneousRingController* controller) {
    replaceOwned(m_SimultaneousRingController, controller, this);
}

void SessionManagerBase::setVantrelAnywhereController(Controllers::VantrelAnywhereController* controller) {
    replaceOwned(m_VantrelAnywhereController, controller, this);
}

void SessionManagerBase::setPresenceOnDemandHandler(Presence::PresenceOnDemandHandler* handler) {
    m_PresenceOnDemandHandler = handler;
    // Sent on each call, also for the same handler or for null, so listeners must cope with both.
    emit presenceOnDemandFeatureEnabled(handler);
}

void SessionManagerBase::setReconnecting(bool reconnecting) {
    // Only real changes pass. Calls with true, true, false give one reconnectionStateChanged for
    // the start and one for the end, then a single reconnectingFinished; a first call with false
    // gives nothing, so the finish is never told without a reconnection before it.
    if (reconnecting == m_Reconnecting) return;
    m_Reconnecting = reconnecting;
    emit reconnectionStateChanged(this, reconnecting);
    if (!reconnecting) emit reconnectingFinished();
}

Actions::MeshtideEnabler* SessionManagerBase::getMeshtideEnabler() const {
    return qobject_cast<Actions::MeshtideEnabler*>(m_MeshtideEnabler.data());
}

void SessionManagerBase::setMeshtideEnabler(Actions::MeshtideEnabler* enabler) { m_MeshtideEnabler = enabler; }

void SessionManagerBase::setSubSession(SubSession* subSession) {
    if (!subSession) return;
    // A reference to the member for that kind, so the assignment below fills the member itself.
    // Kinds other than XMPP and TEQA fall to the SIP slot.
    QPointer<SubSession>& slot = subSession->getKind() == SubSession::XMPP ? m_XmppSubSession
                                 : subSession->getKind() == SubSession::TEQA ? m_TeqaSubSession
                                                                             : m_SipSubSession;
    // The replaced sub-session is not owned and may live on; still connected, it would go on being
    // announced as this session's. It also keeps a sub-session handed in twice from being
    // connected twice.
    if (slot) disconnect(slot, nullptr, this, nullptr);
    // Must run while the slot still holds the old sub-session, since the model finds the row to
    // replace by that pointer.
    m_SessionModel->replace(slot, subSession);
    slot = subSession;
    connect(subSession, &SubSession::stateChanged, this,
            [this](const SubSession* changed, SubSession::State state) {
                emit subSessionStateChanged(this, changed, state);
            });
}

// Same ownership rules as replaceOwned(): the current control handed in again is left alone,
// another one replaces and deletes it, and null leaves the session without one.
void SessionManagerBase::setCredentialsControl(Teqa::TeqaCredentialsControl* control) {
    if (control == m_CredentialsControl) return;
    delete m_CredentialsControl;
    m_CredentialsControl = control;
    if (control) control->setParent(this);
}

Teqa::TokenRetriever* SessionManagerBase::getTokenRetriever() const {
    return qobject_cast<Teqa::TokenRetriever*>(m_TokenRetriever.data());
}

void SessionManagerBase::setTokenRetriever(Teqa::TokenRetriever* retriever) {
    m_TokenRetriever = retriever;
}

Utils::Credentials::CredentialsManager* SessionManagerBase::credentialsManager() const {
    return qobject_cast<Utils::Credentials::CredentialsManager*>(m_CredentialsManager.data());
}

void SessionManagerBase::setCredentialsManager(Utils::Credentials::CredentialsManager* manager) {
    m_CredentialsManager = manager;
}

// Raises the signal and nothing more: the session's state stays as it was, and ending the session
// is up to the listeners.
void SessionManagerBase::emitForceLogout() { emit forceLogout(); }

void SessionManagerBase::emitTeqaAuthorizationFailed() { emit teqaAuthorizationFailed(); }

}  // namespace Sessions
}  // namespace Corlen
