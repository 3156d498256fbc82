/*
 * Gives each communication session a window and decides when that window is created, filled,
 * brought forward or replaced by a notification. Initialize connects the session controller; from
 * then on sessionCreated makes windows, sessionStateChanged passes new chats, shares and calls to
 * them, and sessionDestroyed deletes them. The windows made here are owned through m_Windows, and
 * each takes itself off that list through comWindowDestroyed. Windows handed in from outside are
 * only watched and serve some of the look-ups. Chat and call details are left to two helpers,
 * which need Initialize before any session arrives. The class also keeps the contact and action
 * provider used to call voice mail.
 */
#include "ui/pc/Utils/communications_window_manager.h"

#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/Utils/window_manager_call_helper.h"
#include "ui/pc/Utils/window_manager_chat_helper.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/notification_manager.h"

OVRA_LOG_SOURCE("ui/pc/Utils/communications_window_manager")

namespace Utils {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;

namespace {

// Session states are sets of these bits, so a session with a chat and a call carries both at once.
constexpr uint kChat = CommunicationSession::Chat;
constexpr uint kCall = CommunicationSession::Call;
constexpr uint kMeshtide = CommunicationSession::Meshtide;
constexpr uint kGroup = CommunicationSession::Group;

// The core's contact field of an address.
constexpr int kAddressField = 20;
// The core's actions that call voice mail: video call, call, call from phone.
constexpr int kVoiceMailVideoAction = 6;
constexpr int kVoiceMailCallAction = 4;
constexpr int kVoiceMailPhoneAction = 5;

// True only when the bit goes from clear to set. From kChat to kChat | kCall, kCall is gained but
// kChat is not, so a part that was already there is not set up again.
bool gained(uint oldState, uint newState, uint bit) { return !(oldState & bit) && (newState & bit); }
bool lost(uint oldState, uint newState, uint bit) { return (oldState & bit) && !(newState & bit); }
// A state of nothing, or of a group without any media, brings no window forward.
bool bringsForward(uint state) { return state != 0 && state != kGroup; }

}  // namespace

// The helpers exist from here on, but receive their session and factory only in Initialize.
CommunicationsWindowManager::CommunicationsWindowManager(
    NotificationManager* notificationManager, Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Preferences::Watcher* watcher)
    : m_NotificationManager(notificationManager),
      m_Contacts(contacts),
      m_ChatHelper(new WindowManagerChatHelper(notificationManager, this)),
      m_CallHelper(new WindowManagerCallHelper(this)) {
    // The rooms' alerts sound like the program's other sounds.
    new Utils::Sounds::SessionAlertPlayer(this);
    // The watcher is optional; without one, no preference change reaches the call helper from
    // here.
    if (watcher)
        PONDREL_CONNECT_CHECK(3, connect(watcher, SIGNAL(preferencesChanged()), m_CallHelper,
                                         SLOT(onPreferencesChanged())));
}

// Each window leaves the list before it is deleted. Its destroyed signal still reaches
// comWindowDestroyed, which then finds nothing to remove, so the loop's list is not changed under
// it.
CommunicationsWindowManager::~CommunicationsWindowManager() {
    while (!m_Windows.isEmpty()) delete m_Windows.takeLast();
    delete m_MWIContact;
    m_MWIContact = nullptr;
}

// Deletes the helpers in use and keeps the given ones, which must be new objects and not null,
// since later code calls them unchecked. Call it before Initialize, which sets up and connects
// whichever helpers are present.
void CommunicationsWindowManager::setHelpers(WindowManagerCallHelper* callHelper,
                                             WindowManagerChatHelper* chatHelper) {
    delete m_CallHelper;
    delete m_ChatHelper;
    m_CallHelper = callHelper;
    m_ChatHelper = chatHelper;
}

bool CommunicationsWindowManager::Initialize(Corlen::Sessions::SessionManagerBase* session,
                                             const Providers::Factory* factory,
                                             Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys) {
    m_Session = session;
    m_Factory = factory;
    // The members are set before this test, so after a failed start the session reads as null and
    // methods such as configFlag answer accordingly.
    if (!session) return false;

    // The helpers are set up before the controller is connected, so the first sessionCreated finds
    // them ready.
    m_ChatHelper->Initialize(m_Contacts, session, factory, smileys);
    m_CallHelper->Initialize(session, factory, this, m_NotificationManager);

    PONDREL_CONNECT_CHECK(4, connect(m_ChatHelper, &WindowManagerChatHelper::chatAccepted, this,
                                     &CommunicationsWindowManager::showCommsWindow));
    // Without a controller no session is ever announced here, yet voice mail and the share
    // background are still set up.
    if (Corlen::Controllers::CommsSessionController* controller = session->getCommsSessionController()) {
        using Controller = Corlen::Controllers::CommsSessionController;
        PONDREL_CONNECT_CHECK(4, connect(controller, &Controller::sessionCreated, this,
                                         &CommunicationsWindowManager::sessionCreated));
        PONDREL_CONNECT_CHECK(4, connect(controller, &Controller::sessionReady, this,
                                         &CommunicationsWindowManager::showCommsWindow));
        PONDREL_CONNECT_CHECK(4, connect(controller, &Controller::failedToAddContacts, m_ChatHelper,
                                         &WindowManagerChatHelper::failedToAddContacts));
        // Direct: the answer is written back before the signal returns.
        PONDREL_CONNECT_CHECK(4, connect(controller, &Controller::checkShareAutoAccept, this,
                                         &CommunicationsWindowManager::checkShareAutoAccept, Qt::DirectConnection));
    }

    // Needs m_Session, which it uses unchecked; the test at the top of this method covers it.
    setUpVoiceMail();

    if (session->meshtideController()) {
        if (QML::Style* style = QML::Style::instance())
            PONDREL_CONNECT_CHECK(4, connect(style, &QML::Style::colorsChanged, this,
                                             &CommunicationsWindowManager::onStyleChanged));
        // The signal reports only later changes, so the present colour is passed on once by hand.
        onStyleChanged();
    }
    // The cast gives null when the running application is of another class; then only the link to
    // the rooms list is left out.
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    if (QML::MainWindow* mainWindow = application ? application->getMainWindow() : nullptr)
        PONDREL_CONNECT_CHECK(3, connect(m_ChatHelper, SIGNAL(projectRoomCreated()), mainWindow,
                                         SLOT(showRoomsList())));
    return true;
}

// A missing session or configuration reads as a flag that is off.
bool CommunicationsWindowManager::configFlag(int attribute) const {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    return config && config->getValue(static_cast<Config::Attribute>(attribute)).toBool();
}

// Voice mail.

void CommunicationsWindowManager::setUpVoiceMail() {
    const Config* config = m_Session->getConfig();
    const QString number = config ? config->getValue(Config::VoiceMailNumber).toString() : QString();
    Corlen::Contacts::Contacts* contacts = m_Contacts.data();
    // Without a number no contact or provider is made here, and checkVoiceMails does nothing while
    // there is no provider.
    if (number.isEmpty() || !contacts) return;
    Corlen::Contacts::IContact* contact = contacts->createContact(-1);
    if (!contact) return;
    // Guards against deleting the contact just received, should the store hand back the one
    // already held.
    if (contact != m_MWIContact) {
        delete m_MWIContact;
        m_MWIContact = contact;
    }
    contact->setTemporary(true);
    contact->setPropertyValue(kAddressField, number);
    if (m_Factory) {
        m_VoiceMailProvider = m_Factory->createActionsProvider(this, true);
        // The provider's actions now apply to this contact, so triggering a call action calls the
        // voice mail number.
        m_VoiceMailProvider->setActionSource(contact);
    }
}

// The contact made from the configured number goes first. The result is null when neither contact
// is there.
Corlen::Actions::Source* CommunicationsWindowManager::getMWIContact() const {
    return m_MWIContact ? m_MWIContact : m_OtherMWIContact.data();
}

// With the calling flag off, the call goes out from the phone (5). With it on, video (6) is used
// if that action exists and is enabled, otherwise the plain call (4).
void CommunicationsWindowManager::checkVoiceMails() {
    if (!m_VoiceMailProvider) return;
    int action = kVoiceMailPhoneAction;
    if (configFlag(Config::VoiceMailCallingFlag)) {
        const Corlen::Actions::Action* video = m_VoiceMailProvider->getActionById(kVoiceMailVideoAction);
        action = video && video->isEnabled() ? kVoiceMailVideoAction : kVoiceMailCallAction;
    }
    m_VoiceMailProvider->triggerAction(action);
}

// Called directly by Initialize and again on each change of colours. The controller is looked up
// every time, because it may be gone by the time a later change arrives.
void CommunicationsWindowManager::onStyleChanged() {
    Corlen::Meshtide::MeshtideControllerBase* controller = m_Session ? m_Session->meshtideController() : nullptr;
    if (!controller) {
        OVRA_ERROR << "m_Session && m_Session->meshtideController()" << " "
                   << "failed. Returning from failed assertion";
        return;
    }
    if (const QML::Style* style = QML::Style::instance())
        controller->setBackgroundColor(style->getColor(QStringLiteral("darkBackground")));
}

// Sessions.

void CommunicationsWindowManager::sessionCreated(CommunicationSession* session, bool incoming) {
    if (!session) return;
    OVRA_INFO << "sessionCreated, incoming: " << incoming;
    // Unique connections keep a session that is announced twice from having each state change
    // handled twice.
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::sessionStateChanged, this,
                                     &CommunicationsWindowManager::sessionStateChanged, Qt::UniqueConnection));
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::showGuestNotification, this,
                                     &CommunicationsWindowManager::displayGuestNotification, Qt::UniqueConnection));
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::hideGuestNotification, this,
                                     &CommunicationsWindowManager::destroyGuestNotification, Qt::UniqueConnection));
    // With audio call windows switched off, an outgoing audio call is not brought forward. This
    // connection lets its window appear once the call becomes part of a transfer.
    if (!configFlag(Config::AudioCallWindowEnabled))
        PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::hasAssociatedFirstCallChanged, this,
                                         &CommunicationsWindowManager::onAssociatedFirstCallChanged,
                                         Qt::UniqueConnection));

    // An incoming session is announced by a notification and not brought forward by
    // showCommsWindow; only outgoing ones go on to that test below.
    if (incoming) {
        // A ringing call is announced before its window exists.
        if (session->callActive()) {
            showNotification(session);
            createCommsWindow(session);
        } else {
            // The chat notification is given the session's window, so the window has to exist
            // first.
            createCommsWindow(session);
            showNotification(session);
        }
        return;
    }
    createCommsWindow(session);
    if (outgoingComesForward(session)) showCommsWindow(session);
}

bool CommunicationsWindowManager::outgoingComesForward(const CommunicationSession* session) const {
    // A collaboration the user opened is shown whatever the call windows' settings.
    if (session->getState() & kMeshtide) return true;
    // With audio call windows off, an audio-only session stays back, and anything else needs the
    // outgoing window setting. A video call with that setting on passes and, having no multi-user
    // chat, comes forward.
    if (!configFlag(Config::AudioCallWindowEnabled)) {
        if (session->isOnlyAudioCall()) return false;
        if (!configFlag(Config::OutgoingCallWindowEnabled)) return false;
    }
    const Corlen::Controllers::ChatInterface* chat = session->getChatInterface();
    if (!chat || !chat->isMultiUserChat()) return true;
    // A multi-user chat comes forward only if the user created the room, it grew out of another
    // chat, or it is a broadcast. Other rooms get their window without being raised.
    return chat->isUserCreatedRoom() || chat->isEscalatedChat() || chat->isBroadcast();
}

void CommunicationsWindowManager::showNotification(CommunicationSession* session) {
    // The call is tested first, so a session with both a call and a chat is announced as a call.
    if (session->callActive()) {
        OVRA_INFO << "showNotification: call";
        m_CallHelper->showCallNotification(session);
    } else if (session->chatActive()) {
        OVRA_INFO << "showNotification: chat";
        m_ChatHelper->showChatNotification(session, m_NotificationManager, getCommunicationWindow(session));
    } else {
        OVRA_INFO << "showNotification: nothing to show";
    }
}

void CommunicationsWindowManager::createCommsWindow(CommunicationSession* session) {
    // Keeps to one window per session. The look-up includes windows added from outside, so a
    // session shown in one of those gets no second window.
    if (!session || getCommunicationWindow(session)) return;
    auto* window = new QML::CommunicationsWindow(m_Session, session, m_Factory,
                                                 m_Factory && m_Factory->isWindowAlwaysOnTop(),
                                                 m_Factory ? m_Factory->getCommsSessionUiHelper() : nullptr);
    // Asked before the new window joins the list, so the answer depends on the windows already
    // open: if one of them stays on top, the new one does too.
    if (IsCommsWindowOnTop()) window->setAlwaysOnTop(true);
    // Connected and listed before Activate, so that signals sent and look-ups made during
    // activation already find the window.
    connectWindow(window, session);
    m_Windows.append(window);
    window->Activate();
    m_CallHelper->connectSignals(session);
    if (session->getPyraHandler() || (session->getState() & kMeshtide))
        window->setParticipants(session->getParticipants());
    // Chat and call are handled independently; a session that starts with both has both activated.
    if (Corlen::Controllers::ChatInterface* chat = session->getChatInterface()) {
        chat->setWindowPending(false);
        m_ChatHelper->setChatInComWin(session, window);
        window->ActivateChat();
    }
    if (session->getCall()) {
        m_CallHelper->setCallInComWin(session, window);
        window->ActivateCall();
    }
}

void CommunicationsWindowManager::connectWindow(QML::CommunicationsWindow* window, CommunicationSession* session) {
    using Window = QML::CommunicationsWindow;
    // Takes the window off m_Windows however it comes to be deleted, so the list holds no dangling
    // pointer.
    PONDREL_CONNECT_CHECK(4, connect(window, &QObject::destroyed, this,
                                     &CommunicationsWindowManager::comWindowDestroyed));
    PONDREL_CONNECT_CHECK(4, connect(window, &Window::startFileTransfer, this,
                                     &CommunicationsWindowManager::startFileTransfer));
    PONDREL_CONNECT_CHECK(4, connect(window, &Window::addParticipant, this,
                                     &CommunicationsWindowManager::addParticipant));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(primarySortFieldChanged()), window,
                                     SLOT(primarySortFieldChanged())));
    // The window goes before its session does, so it is not left pointing at a deleted one.
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::aboutToBeDestroyed, this,
                                     &CommunicationsWindowManager::sessionDestroyed));
    // Passed on as this object's own signal. Naming this as the context ends the connection when
    // the manager is deleted.
    PONDREL_CONNECT_CHECK(4, connect(window, &Window::preferencesActivated, this,
                                     [this](Utils::Settings::SettingsPageType::Value page,
                                            Utils::Settings::SettingsSectionType::Value section,
                                            Utils::Settings::SettingsItemTextId::Value item) {
                                         emit openPreferences(page, section, item);
                                     }));
}

// Does nothing for a null session or one without a window, so signals can be connected to it
// directly.
void CommunicationsWindowManager::showCommsWindow(CommunicationSession* session) {
    if (QML::CommunicationsWindow* window = getCommunicationWindow(session)) window->showAndActivate();
}

// Compares the old and new bits and hands the window only what has been added or lost, in the
// order chat, share, group, call. The window is refreshed after that, and bringing it forward is
// decided last.
void CommunicationsWindowManager::sessionStateChanged(CommunicationSession* session, uint oldState,
                                                      uint newState, bool incoming, bool transferred) {
    QML::CommunicationsWindow* window = getCommunicationWindow(session);
    // Nothing is lost by returning here: createCommsWindow reads the session's current chat and
    // call when the window is made.
    if (!window) return;

    if (gained(oldState, newState, kChat)) {
        m_ChatHelper->setChatInComWin(session, window);
        window->ActivateChat();
        const Corlen::Controllers::ChatInterface* chat = session->getChatInterface();
        // An incoming chat behind a hidden window is only announced and waits for the user.
        // Otherwise it is accepted and shown at once, except for a room, which is neither accepted
        // nor raised here.
        if (!window->isVisible() && incoming) {
            m_ChatHelper->showChatNotification(session, m_NotificationManager, window);
        } else if (chat && chat->getChatType() != Corlen::Controllers::ChatInterface::Room) {
            session->acceptChat();
            window->showAndActivate();
        }
    }

    if (auto* share = qobject_cast<Corlen::Meshtide::MeshtideBase*>(session->getMeshtide())) {
        // The share notifications go when the share bit is cleared, and also when the share
        // reports None while its bit is still set.
        if (gained(oldState, newState, kMeshtide))
            window->AddShareNotifications(window->isSessionOwner());
        else if (lost(oldState, newState, kMeshtide) || share->getState() == Corlen::Meshtide::MeshtideBase::None)
            window->RemoveShareNotifications();
    }

    if (gained(oldState, newState, kGroup)) {
        window->chatConvertedToGroupChat();
        // A call become a conference lists its parties.
        if (newState & kCall) window->setParticipants(session->getParticipants());
    }

    if (Corlen::MediaEngine::CallBasePtr* call = session->getCall()) {
        const bool callStarted = gained(oldState, newState, kCall);
        // Catches a running call that becomes a conference: from kCall to kCall | kGroup,
        // callStarted is false but this is true, so the call is set up in the window again.
        const bool callWentGroup = (oldState & kCall) && (newState & kCall) && gained(oldState, newState, kGroup);
        if (callStarted || callWentGroup) {
            m_CallHelper->setCallInComWin(session, window);
            // The ringer starts only together with the notification, for an incoming call whose
            // window is hidden; a visible window gets neither.
            if (incoming && !window->isVisible()) {
                showNotification(session);
                m_CallHelper->startIncomingRinger(call);
            }
            // A call that is neither new nor newly a group skips this. It is handed to the window
            // again only while it has video, so a change to video during the call gets there.
            window->ActivateCall();
        } else if (call->isVideo()) {
            m_CallHelper->setCallInComWin(session, window);
        }
    }

    // Comes after the new parts are in place and before the returns below, so incoming changes
    // refresh the window too.
    window->updateSession();

    // Incoming changes do not raise the window from here on, though the chat step above may
    // already have done so.
    if (incoming) return;
    // A transferred call raises its window only if audio call windows are switched on; other
    // outgoing changes need no setting.
    if (transferred) {
        if (configFlag(Config::AudioCallWindowEnabled) && bringsForward(newState)) window->showAndActivate();
        return;
    }
    if (bringsForward(newState)) window->showAndActivate();
}

// Relies on sender(), so it works only as a slot called by a session's signal. The flag being
// cleared again has no effect.
void CommunicationsWindowManager::onAssociatedFirstCallChanged() {
    auto* session = qobject_cast<CommunicationSession*>(sender());
    if (session && session->getHasAssociatedFirstCall()) showCommsWindow(session);
}

// The destroyed signal comes from the QObject destructor, when a cast back to the window class
// would give null. The windows are therefore matched by address, and no match leaves the list as
// it is.
void CommunicationsWindowManager::comWindowDestroyed() {
    // Only the QObject part is left of the window now.
    QObject* gone = sender();
    m_Windows.erase(std::remove_if(m_Windows.begin(), m_Windows.end(),
                                   [gone](const QML::CommunicationsWindow* window) {
                                       return static_cast<const QObject*>(window) == gone;
                                   }),
                    m_Windows.end());
}

void CommunicationsWindowManager::sessionDestroyed() {
    Ovra::Core::Logging::CTraceScope scope("sessionDestroyed", ovraLogFile, __LINE__, false, ovraLogChannel);
    auto* session = qobject_cast<CommunicationSession*>(sender());
    for (QML::CommunicationsWindow* window : m_Windows) {
        if (window->getSession() != session) continue;
        // Deleting the window runs comWindowDestroyed, which changes the list this loop walks, so
        // the loop must be left right after it.
        delete window;
        return;
    }
}

// Windows are appended as they open, so this closes the earliest one whose session has no active
// call, desk phone call or share. At most one is closed, and none if every session is busy.
// Leaving right after close() matters, as closing may change the list.
void CommunicationsWindowManager::closeLastSessionWithChatOnly() {
    OVRA_INFO << "Max amount of comms sessions reached, trying to close existing";
    for (QML::CommunicationsWindow* window : m_Windows) {
        CommunicationSession* session = window->getSession();
        if (!session || session->callActive() || session->teqaCallActive() || session->meshtideActive()) continue;
        session->close();
        return;
    }
}

// Participants, shares and guests.

void CommunicationsWindowManager::addParticipant(CommunicationSession* session, QString uri, int contactId) {
    if (!session) return;
    // An id of -1 means that only the address is known, so the contact is looked up by it. A given
    // id is used as it is, without a look-up.
    if (contactId == -1) {
        Corlen::Contacts::Contacts* contacts = m_Contacts.data();
        Corlen::Contacts::ContactPtr contact =
            contacts ? contacts->getContactByAddress(uri, true, false) : Corlen::Contacts::ContactPtr();
        if (!contact) return;
        // A temporary contact is given the address, so that it can be reached by it.
        if (contact->isTemporary()) contact->setPropertyValue(kAddressField, uri);
        contactId = contact->getId();
        // A contact that still has no id of its own cannot be named to the session, so nobody is
        // added.
        if (contactId == -1) return;
    }
    session->addParticipants(QString::number(contactId), uri);
}

// The answer goes back through allowAutoAccept. With a window, its visibility decides; without
// one, the caller's value stands. Whenever the result is false the user gets a notification
// instead, and the window passed to it may then be null.
void CommunicationsWindowManager::checkShareAutoAccept(CommunicationSession* session, bool& allowAutoAccept) {
    QML::CommunicationsWindow* window = getCommunicationWindow(session);
    if (window) allowAutoAccept = window->isVisible();
    if (!allowAutoAccept) m_ChatHelper->showChatNotification(session, m_NotificationManager, window);
}

void CommunicationsWindowManager::displayGuestNotification(CommunicationSession* session,
                                                           Corlen::Contacts::ContactPtr contact) {
    OVRA_DEBUG << "displayGuestNotification";
    QML::CommunicationsWindow* window = getCommunicationWindow(session);
    // A guest is announced only while the chat is active and has a window; otherwise the signal is
    // dropped.
    if (session && session->chatActive() && window)
        m_ChatHelper->showGuestNotification(session, m_NotificationManager, window, contact);
}

// Needs no window, so a guest notification can still be closed after the session's window has
// gone.
void CommunicationsWindowManager::destroyGuestNotification(CommunicationSession* session,
                                                           Corlen::Contacts::ContactPtr contact) {
    OVRA_DEBUG << "destroyGuestNotification";
    if (m_NotificationManager) m_NotificationManager->closeGuestNotificationIfActive(session, contact);
}

void CommunicationsWindowManager::showCommsWindowsWithPendingAlert() {
    for (QML::CommunicationsWindow* window : m_Windows) {
        if (!window->isAlertPending()) continue;
        window->showAndActivate();
        // Cleared once the window is up, so the next call does not raise it again for the same
        // alert.
        window->setAlertPending(false);
    }
}

// Look-ups.

QList<QML::CommunicationsWindow*> CommunicationsWindowManager::getCommunicationWindows() const {
    QList<QML::CommunicationsWindow*> windows = m_Windows;
    // These windows are owned elsewhere, and the pointers of deleted ones read null and are
    // skipped. One that is also in m_Windows is listed once.
    for (const QPointer<QML::CommunicationsWindow>& window : m_OtherWindows)
        if (window && !windows.contains(window)) windows.append(window);
    return windows;
}

QML::CommunicationsWindow* CommunicationsWindowManager::getCommunicationWindow(
    const CommunicationSession* session) const {
    // Without this test, a null session would match a window that has no session.
    if (!session) return nullptr;
    for (QML::CommunicationsWindow* window : m_Windows)
        if (window->getSession() == session) return window;
    for (const QPointer<QML::CommunicationsWindow>& window : m_OtherWindows)
        if (window && window->getSession() == session) return window;
    return nullptr;
}

// Searches only the windows made here, not those added from outside. Windows without a session or
// call are passed over.
QML::CommunicationsWindow* CommunicationsWindowManager::getCommunicationWindow(int callId) const {
    for (QML::CommunicationsWindow* window : m_Windows) {
        const CommunicationSession* session = window->getSession();
        if (session && session->getCall() && session->getCall()->getCallId() == callId) return window;
    }
    return nullptr;
}

// The window's own menu actions win. The separately registered ones serve sessions without a
// window, and an unknown session gives null.
Actions::CommunicationsWindowMenuActions* CommunicationsWindowManager::getCommunicationWindowActions(
    const CommunicationSession* session) const {
    if (QML::CommunicationsWindow* window = getCommunicationWindow(session)) return window->getMenuProvider();
    return m_OtherWindowActions.value(session);
}

bool CommunicationsWindowManager::IsCommsWindowOnTop() const {
    for (const QML::CommunicationsWindow* window : m_Windows)
        if (window->isAlwaysOnTop()) return true;
    return false;
}

bool CommunicationsWindowManager::ensureCommunicationControlsAreVisible(int callId, bool showHidden) {
    QML::CommunicationsWindow* window = getCommunicationWindow(callId);
    if (!window) return false;
    // A hidden window is raised only if the caller asks for it and audio call windows are switched
    // on. With showHidden false, a hidden window stays hidden and the answer is false.
    if (!window->isVisible() && !(showHidden && configFlag(Config::AudioCallWindowEnabled))) return false;
    window->doShowAndActivate(true);
    return true;
}

// Only reports whether the call's window is visible; unlike the overload above, it raises nothing.
bool CommunicationsWindowManager::ensureCommunicationControlsAreVisible(int callId) const {
    const QML::CommunicationsWindow* window = getCommunicationWindow(callId);
    return window && window->isVisible();
}

// Ownership stays with the caller: the destructor deletes only the windows in m_Windows.
void CommunicationsWindowManager::addCommunicationWindow(QML::CommunicationsWindow* window) {
    if (window) m_OtherWindows.append(window);
}

// Keyed by the session's address; registering the same session again replaces its earlier actions.
void CommunicationsWindowManager::setCommunicationWindowActions(const CommunicationSession* session,
                                                                Actions::CommunicationsWindowMenuActions* actions) {
    m_OtherWindowActions.insert(session, actions);
}

}  // namespace Utils
