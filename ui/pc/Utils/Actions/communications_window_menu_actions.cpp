#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaEnum>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/Utils/confirmations.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Actions/communications_window_menu_actions")

namespace Utils {
namespace Actions {

namespace {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using Type = CommunicationsWindowMenuActions::ActionType;

// The translators' notes on where a text shows.
const char kOptionsMenusComment[] =
    "In Communication/any_communication/ and Conversations/any_communication/ menus";
const char kCallTargetComment[] = "In ../Transfer To/ and ../Conference With/ menus";
const char kRecordingComment[] = "In ../Call Recording/ menu";

// The configuration the window's actions are offered under.
const Config* configurationOf(const QML::CommunicationsWindow* window) {
    if (window && window->getActionsProvider() && window->getActionsProvider()->getConfig())
        return window->getActionsProvider()->getConfig();
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->getConfig() : nullptr;
}

bool configured(const Config* config, Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

bool isHoldable(const CallBasePtr* call) {
    return call->getCallState() == CallBasePtr::Active ||
           call->getCallState() == CallBasePtr::HeldLocal;
}

}  // namespace

CommunicationsWindowMenuActions::CommunicationsWindowMenuActions(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    Corlen::Controllers::CommsSessionController* controller,
    const QML::CommunicationsWindow* window, QObject* parent)
    : QObject(parent),
      m_Window(window),
      m_Session(window ? window->getSession() : nullptr),
      m_Contacts(contacts),
      m_Controller(controller) {
    Utils::QObjectLanguageChange::Subscribe(this);
    createActions();
    connectSession();
    setActionTexts();
    refreshSessionSpecificActions(m_Session ? m_Session->getState() : 0);
}

CommunicationsWindowMenuActions::~CommunicationsWindowMenuActions() {
    m_Actions.clear();
}

QAction* CommunicationsWindowMenuActions::addAction(ActionType type) {
    auto* action = new QAction(this);
    m_Actions.insert(type, action);
    return action;
}

void CommunicationsWindowMenuActions::createActions() {
    const Config* config = configurationOf(m_Window);
    auto* window = const_cast<QML::CommunicationsWindow*>(m_Window);

    connect(addAction(ActionEndCommunications), &QAction::triggered, this,
            &CommunicationsWindowMenuActions::endCommunicationsTriggered);
    connect(addAction(ActionMuteMic), &QAction::triggered, this,
            &CommunicationsWindowMenuActions::muteMicrophoneTriggered);
    Corlen::Actions::Provider* provider = window ? window->getActionsProvider() : nullptr;

    if (configured(config, Config::CallHandlingEnabled1) ||
        configured(config, Config::CallHandlingEnabled2) ||
        configured(config, Config::CallHandlingEnabled3)) {
        connect(addAction(ActionHoldCall), &QAction::triggered, this,
                &CommunicationsWindowMenuActions::holdTriggered);
        connect(addAction(ActionShowOwnVideo), &QAction::triggered, window,
                &QML::CommunicationsWindow::toggleShowOwnVideo);
    }
    const Corlen::Actions::Helper groups(config);
    if (groups.isEnabledForGroup(Corlen::Actions::Action::Call, true, false) ||
        groups.isEnabledForGroup(Corlen::Actions::Action::CallFromPhone, true, false))
        addAction(ActionAddParticipants);
    QAction* conferenceNew = addAction(ActionAddParticipantsNew);
    connect(conferenceNew, &QAction::triggered, window,
            &QML::CommunicationsWindow::addParticipantsTriggered);
    connect(conferenceNew, &QAction::triggered, window, &QML::Window::showAndActivate);
    if (configured(config, Config::CallTransferEnabled)) {
        connect(addAction(ActionTransferCall), &QAction::triggered, window,
                &QML::CommunicationsWindow::transferCallTriggered);
        QAction* transferNew = addAction(ActionTransferCallNew);
        connect(transferNew, &QAction::triggered, window,
                &QML::CommunicationsWindow::transferCallTriggered);
        connect(transferNew, &QAction::triggered, window, &QML::Window::showAndActivate);
    }
    const Corlen::Actions::Action* park =
        provider ? provider->getActionById(Corlen::Actions::Action::CallPark) : nullptr;
    if (park && park->isEnabled()) {
        QAction* action = addAction(ActionCallPark);
        connect(action, &QAction::triggered, window, &QML::Window::showAndActivate);
        connect(action, &QAction::triggered, window, &QML::CommunicationsWindow::callParkTriggered);
    }
    if (configured(config, Config::CallRecordingEnabled) && m_Session) {
        switch (m_Session->getCallRecordMode()) {
            case CommunicationSession::RecordPauseResume:
            case CommunicationSession::RecordSingleEntry:
                connect(addAction(ActionCallRecordStart), &QAction::triggered, m_Session,
                        &CommunicationSession::callRecordClicked);
                break;
            case CommunicationSession::RecordStartStop: {
                QAction* submenu = addAction(ActionCallRecordSubmenu);
                QAction* start = addAction(ActionCallRecordStart);
                QAction* stop = addAction(ActionCallRecordStop);
                connect(start, &QAction::triggered, m_Session,
                        &CommunicationSession::callRecordClicked);
                connect(stop, &QAction::triggered, m_Session,
                        &CommunicationSession::callRecordStopClicked);
                auto* menu = new QMenu;
                menu->addAction(start);
                menu->addAction(stop);
                submenu->setMenu(menu);
                connect(submenu, &QObject::destroyed, menu, &QObject::deleteLater);
                break;
            }
            case CommunicationSession::RecordNone:
                break;
        }
    }
    if (configured(config, Config::ChatActionsEnabled)) {
        connect(addAction(ActionDeleteChatHistory), &QAction::triggered, this,
                &CommunicationsWindowMenuActions::deleteHistoryTriggered);
        Corlen::Controllers::ChatInterface* chat =
            m_Session ? m_Session->getChatInterface() : nullptr;
        if (chat && chat->isGroupChatRoom() &&
            chat->getRoomKind() == Corlen::Controllers::ChatInterface::OrdinaryRoom) {
            connect(addAction(ActionEditRoom), &QAction::triggered, chat,
                    &Corlen::Controllers::ChatInterface::requestRoomConfiguration);
            connect(chat, &Corlen::Controllers::ChatInterface::roomOwnerChanged, this,
                    &CommunicationsWindowMenuActions::refreshChatSpecificActions);
        }
    }
    for (QAction* action : m_Actions) action->setEnabled(false);

    connect(addAction(ActionHideAudioOnlyWindow), &QAction::triggered, window, &QWindow::hide);
    connect(addAction(ActionOpenWindow), &QAction::triggered, window,
            &QML::Window::showAndActivate);
    QAction* onTop = addAction(ActionAlwaysOnTop);
    onTop->setCheckable(true);
    onTop->setChecked(window && window->isAlwaysOnTop());
    PONDREL_CONNECT_CHECK(
        4, connect(onTop, SIGNAL(triggered(bool)), window, SLOT(setAlwaysOnTop(bool))));
    PONDREL_CONNECT_CHECK(
        4, connect(window, SIGNAL(alwaysOnTopChanged(bool)), onTop, SLOT(setChecked(bool))));
}

void CommunicationsWindowMenuActions::connectSession() {
    if (!m_Session) return;
    // Checked without logging, as a session of another kind may lack some.
    connect(m_Session,
            SIGNAL(sessionStateChanged(Corlen::Controllers::CommunicationSession*, unsigned int,
                                       unsigned int, bool, bool)),
            this,
            SLOT(sessionStateChanged(Corlen::Controllers::CommunicationSession*, unsigned int,
                                     unsigned int, bool)));
    connect(m_Session, SIGNAL(chatActiveChanged()), this, SLOT(refreshChatSpecificActions()));
    connect(m_Session, SIGNAL(hasAssociatedFirstCallChanged()), this,
            SLOT(refreshCallSpecificActions()));
}

void CommunicationsWindowMenuActions::activateCall() {
    if (!m_Session) return;
    PONDREL_CONNECT_CHECK(
        3, connect(m_Session,
                   SIGNAL(callStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                           Corlen::MediaEngine::CallBasePtr::CallState)),
                   this, SLOT(refreshCallSpecificActions())));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Session,
                   SIGNAL(videoStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                            Corlen::MediaEngine::CallBasePtr::CallState)),
                   this, SLOT(refreshCallSpecificActions())));
    PONDREL_CONNECT_CHECK(3, connect(m_Session, SIGNAL(allowedToInviteChanged()), this,
                                     SLOT(refreshCallSpecificActions())));
    PONDREL_CONNECT_CHECK(3, connect(m_Session, SIGNAL(callRecordingStateChanged()), this,
                                     SLOT(refreshCallSpecificActions())));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Session, SIGNAL(callChanged()), this, SLOT(refreshCallSpecificActions())));
    if (CallBasePtr* call = m_Session->getCall()) {
        PONDREL_CONNECT_CHECK(3, connect(call, SIGNAL(microphoneMutedChanged()), this,
                                         SLOT(refreshCallSpecificActions())));
        PONDREL_CONNECT_CHECK(3, connect(call, SIGNAL(sessionLostChanged()), this,
                                         SLOT(refreshCallSpecificActions())));
    }
    refreshCallSpecificActions();
}

QAction* CommunicationsWindowMenuActions::getActionByType(ActionType type) const {
    return m_Actions.value(type, nullptr);
}

QObject* CommunicationsWindowMenuActions::action(int type) const {
    return getActionByType(static_cast<ActionType>(type));
}

QString CommunicationsWindowMenuActions::enumToString(ActionType type) {
    static const QString pattern =
        QStringLiteral("%1::%2(%3)")
            .arg(QLatin1String(staticMetaObject.className()), QLatin1String("ActionType"));
    const QMetaEnum actionTypes = QMetaEnum::fromType<ActionType>();
    const char* key = actionTypes.valueToKey(type);
    return pattern.arg(key ? QString::fromLatin1(key) : QString::number(static_cast<int>(type)));
}

QString CommunicationsWindowMenuActions::getActionTextByType(ActionType type) const {
    const CommunicationSession* session = m_Session;
    const CallBasePtr* call = session ? session->getCall() : nullptr;
    const bool callActive = session && session->callActive();
    const bool chatActive = session && session->chatActive();
    switch (type) {
        case ActionEndCommunications:
            if ((session && session->meshtideActive()) || (callActive && chatActive))
                return tr("End communications");
            if (callActive) return tr("End Call");
            if (chatActive) return tr("End Chat");
            return QString();
        case ActionMuteMic:
            return call && call->isMicrophoneMuted() ? tr("Unmute Microphone")
                                                     : tr("Mute Microphone");
        case ActionHoldCall:
            return call && call->getCallState() == CallBasePtr::HeldLocal
                       ? tr("Un&hold Call", kOptionsMenusComment)
                       : tr("&Hold Call", kOptionsMenusComment);
        case ActionTransferCall:
            return tr("Transfer to");
        case ActionTransferCallNew:
        case ActionAddParticipantsNew:
            return tr("New", kCallTargetComment);
        case ActionAddParticipants:
            return tr("Conference with");
        case ActionCallPark:
            return tr("&Park Call", kOptionsMenusComment);
        case ActionCallRecordSubmenu:
            return tr("Record Call");
        case ActionCallRecordStart: {
            if (!call) return tr("&Start Recording", kRecordingComment);
            switch (call->getCallRecordingState()) {
                case CallBasePtr::NotRecording:
                    return session->getCallRecordMode() == CommunicationSession::RecordPauseResume
                               ? tr("&Pause Recording", kRecordingComment)
                               : tr("&Start Recording", kRecordingComment);
                case CallBasePtr::Recording:
                    return tr("&Pause Recording", kRecordingComment);
                case CallBasePtr::RecordingPaused:
                    return tr("R&esume Recording", kRecordingComment);
            }
            return tr("&Start Recording", kRecordingComment);
        }
        case ActionCallRecordStop:
            return tr("Stop &Recording", kRecordingComment);
        case ActionShowOwnVideo:
            return m_Window && m_Window->getShowOwnVideo()
                       ? tr("Hide My Video", kOptionsMenusComment)
                       : tr("Show My Video", kOptionsMenusComment);
        case ActionDeleteChatHistory:
            return tr("Delete Chat History", kOptionsMenusComment);
        case ActionEditRoom:
            return tr("Edit Room");
        case ActionOpenWindow:
            return tr("Show Window");
        case ActionHideAudioOnlyWindow:
            return tr("Hide Window");
        case ActionAlwaysOnTop:
            return tr("Always on Top");
        case ActionJoinRoom:
        case ActionJoinHangout:
        case ActionViewProfile:
        case ActionAddContact:
        case ActionEditProfile:
        case ActionInvalid:
            break;
    }
    return QString();
}

void CommunicationsWindowMenuActions::setActionTexts() {
    for (auto it = m_Actions.constBegin(); it != m_Actions.constEnd(); ++it) {
        const QString text = getActionTextByType(it.key());
        if (!text.isEmpty()) it.value()->setText(text);
    }
}

void CommunicationsWindowMenuActions::setEnabled(ActionType type, bool enabled) {
    if (QAction* action = getActionByType(type)) action->setEnabled(enabled);
}

void CommunicationsWindowMenuActions::setTextAndEnabled(ActionType type, bool enabled) {
    if (QAction* action = getActionByType(type)) {
        action->setText(getActionTextByType(type));
        action->setEnabled(enabled);
    }
}

void CommunicationsWindowMenuActions::refreshSessionSpecificActions(unsigned int) {
    refreshChatSpecificActions();
}

void CommunicationsWindowMenuActions::sessionStateChanged(CommunicationSession*, unsigned int,
                                                          unsigned int, bool) {
    refreshChatSpecificActions();
}

void CommunicationsWindowMenuActions::refreshEndCommsAction() {
    const bool active = m_Session && (m_Session->chatActive() || m_Session->callActive() ||
                                      m_Session->meshtideActive());
    setTextAndEnabled(ActionEndCommunications, active);
}

void CommunicationsWindowMenuActions::refreshChatSpecificActions() {
    const bool chatActive = m_Session && m_Session->chatActive();
    setEnabled(ActionDeleteChatHistory, chatActive);
    if (QAction* editRoom = getActionByType(ActionEditRoom)) {
        const Corlen::Controllers::ChatInterface* chat =
            m_Session ? m_Session->getChatInterface() : nullptr;
        const bool owner = chat && chat->isRoomOwner();
        editRoom->setVisible(owner && chatActive);
        editRoom->setEnabled(owner && chatActive);
    }
    refreshEndCommsAction();
}

QString CommunicationsWindowMenuActions::ownIdentity() const {
    const Corlen::Contacts::IContact* own = m_Contacts ? m_Contacts->getOwnContact(0) : nullptr;
    return own ? own->getIdentityKey() : QString();
}

void CommunicationsWindowMenuActions::refreshCallSpecificActions() {
    if (!m_Session) return;
    refreshEndCommsAction();
    const CallBasePtr* call = m_Session->getCall();
    if (!call || call->isSessionLost()) {
        for (Type type :
             {ActionHoldCall, ActionShowOwnVideo, ActionTransferCall, ActionTransferCallNew,
              ActionCallPark, ActionAddParticipants, ActionAddParticipantsNew,
              ActionCallRecordSubmenu, ActionCallRecordStart, ActionCallRecordStop})
            setEnabled(type, false);
        return;
    }
    const CallBasePtr::CallState state = call->getCallState();
    const bool active = state == CallBasePtr::Active;
    const bool holdable = isHoldable(call);
    const bool deskPhone =
        call->getType() == CallBasePtr::TeqaCall || call->getType() == CallBasePtr::TeqaConference;
    setTextAndEnabled(ActionMuteMic, active && !deskPhone);
    setTextAndEnabled(ActionHoldCall, holdable);

    const bool video = call->getType() == CallBasePtr::VideoCall ||
                       call->getType() == CallBasePtr::VideoConference;
    const CallBasePtr::CallState videoState = call->getVideoState();
    const bool videoRunning =
        videoState != CallBasePtr::NotInCall && videoState != CallBasePtr::Calling &&
        videoState != CallBasePtr::Incoming && videoState != CallBasePtr::UpdatingVideo;
    setTextAndEnabled(ActionShowOwnVideo, video && videoRunning);

    const bool transfer = holdable && m_Session->canTransferBySelf(ownIdentity()) &&
                          !m_Session->getHasAssociatedFirstCall();
    setTextAndEnabled(ActionTransferCall, transfer);
    setEnabled(ActionTransferCallNew, transfer);
    setTextAndEnabled(ActionCallPark, holdable);
    const bool conference =
        holdable && m_Session->isAllowedToInvite() && !m_Session->isMyRoomSession();
    setTextAndEnabled(ActionAddParticipants, conference);
    setEnabled(ActionAddParticipantsNew, conference);

    setTextAndEnabled(ActionCallRecordSubmenu, active);
    setTextAndEnabled(ActionCallRecordStart, active);
    const CallBasePtr::RecordingState recording = call->getCallRecordingState();
    setTextAndEnabled(ActionCallRecordStop, active && (recording == CallBasePtr::Recording ||
                                                       recording == CallBasePtr::RecordingPaused));
}

void CommunicationsWindowMenuActions::addContactSpecificActions() {
    auto* window = const_cast<QML::CommunicationsWindow*>(m_Window);
    Corlen::Actions::Provider* provider = window ? window->getContactActionsProvider() : nullptr;
    if (!provider) return;
    Corlen::Contacts::IContact* contact = m_Session ? m_Session->getContact() : nullptr;
    provider->setActionSource(contact);
    const Utils::ActionsHelper helper({}, nullptr);
    const struct {
        Corlen::Actions::Action::Id id;
        Type type;
    } entries[] = {
        {Corlen::Actions::Action::JoinRoom, ActionJoinRoom},
        {Corlen::Actions::Action::JoinHangout, ActionJoinHangout},
        {Corlen::Actions::Action::AddContact, ActionAddContact},
        {Corlen::Actions::Action::ViewProfile, ActionViewProfile},
        {Corlen::Actions::Action::EditProfile, ActionEditProfile},
    };
    for (const auto& entry : entries) {
        const Corlen::Actions::Action* action = provider->getActionById(entry.id);
        if (!action) continue;
        // A replaced action stays this object's child until it dies.
        if (QAction* created = helper.createAction(*action, *provider, this, EContactList))
            m_Actions.insert(entry.type, created);
    }
    refreshContactSpecificActions();
}

void CommunicationsWindowMenuActions::refreshContactSpecificActions() {
    const bool personal = m_Session && !m_Session->isGroup() && !m_Session->isMyRoomSession();
    const Corlen::Contacts::IContact* contact = m_Session ? m_Session->getContact() : nullptr;
    const bool unlisted = contact && (contact->isAdHoc() || contact->isSearchResult());
    setEnabled(ActionAddContact, personal && unlisted);
    setEnabled(ActionViewProfile, personal);
    setEnabled(ActionJoinRoom, personal);
    setEnabled(ActionJoinHangout, personal);
    setEnabled(ActionEditProfile, personal && !unlisted);
}

void CommunicationsWindowMenuActions::holdTriggered() {
    if (CallBasePtr* call = m_Session ? m_Session->getCall() : nullptr) call->toggleHold();
}

void CommunicationsWindowMenuActions::muteMicrophoneTriggered() {
    CallBasePtr* call = m_Session ? m_Session->getCall() : nullptr;
    if (!call) return;
    if (call->isMicrophoneMuted())
        call->unmuteMicrophone();
    else
        call->muteMicrophone();
}

void CommunicationsWindowMenuActions::endCommunicationsTriggered() {
    if (!m_Session) return;
    if (CallBasePtr* call = m_Session->getCall())
        if (m_Session->callActive()) call->close(0);
    if (m_Session && m_Session->chatActive()) m_Session->closeChat();
    if (m_Session && m_Session->meshtideActive()) m_Session->closeMeshtide();
}

void CommunicationsWindowMenuActions::deleteHistoryTriggered() {
    if (Utils::askBeforeDeletingHistory() && Dialogs::MessageWindow::synch_question(
                   tr("Confirm Removal"), tr("Are you sure you want to delete the chat history?"),
                   false, m_Window && m_Window->isAlwaysOnTop(),
                   QDialogButtonBox::Yes | QDialogButtonBox::No) != 1)
        return;
    emit deleteChatHistory();
}

QMenu* CommunicationsWindowMenuActions::createMenu() {
    auto* menu = new QMenu;
    addContactSpecificActions();
    if (QAction* hold = getActionByType(ActionHoldCall)) menu->addAction(hold);
    menu->addActions(getCallSpecificActions(menu, m_Session, ActionInvalid, true));
    const bool recordSubmenu = getActionByType(ActionCallRecordSubmenu) != nullptr;
    for (auto it = m_Actions.constBegin(); it != m_Actions.constEnd(); ++it) {
        switch (it.key()) {
            case ActionEndCommunications:
            case ActionMuteMic:
            case ActionTransferCallNew:
            case ActionAddParticipantsNew:
            case ActionOpenWindow:
                continue;
            case ActionCallRecordStart:
            case ActionCallRecordStop:
                if (recordSubmenu) continue;
                break;
            default:
                break;
        }
        // Adding again moves an entry to the end: the menu ends in type order.
        menu->removeAction(it.value());
        menu->addAction(it.value());
    }
    const auto separatorBefore = [menu](QAction* before) {
        if (before)
            menu->insertSeparator(before);
        else
            menu->addSeparator();
    };
    QAction* ownVideo = getActionByType(ActionShowOwnVideo);
    separatorBefore(ownVideo);
    if (QAction* joinRoom = getActionByType(ActionJoinRoom)) menu->insertSeparator(joinRoom);
    if (QAction* profile = getActionByType(ActionViewProfile)) menu->insertSeparator(profile);
    if (QAction* hide = getActionByType(ActionHideAudioOnlyWindow))
        menu->insertSeparator(hide);
    else if (QAction* onTop = getActionByType(ActionAlwaysOnTop))
        menu->insertSeparator(onTop);
    if (m_Session &&
        (qobject_cast<Corlen::Meshtide::MeshtideBase*>(m_Session->getMeshtide()) ||
         qobject_cast<Corlen::Controllers::PyraHandler*>(m_Session->getPyraHandler()))) {
        QAction* separator = ownVideo ? menu->insertSeparator(ownVideo) : menu->addSeparator();
        addParticipantShare(menu, separator);
    }
    return menu;
}

void CommunicationsWindowMenuActions::addParticipantShare(QMenu* menu, QAction* before) {
    auto* pyra = qobject_cast<Corlen::Controllers::PyraHandler*>(m_Session->getPyraHandler());
    if (!pyra || !pyra->isAvailable() || !pyra->isSupported() || !pyra->isRoomOwner()) return;
    auto* share = new QAction(tr("Allow Participant Share"), menu);
    share->setCheckable(true);
    share->setChecked(pyra->isEnabled());
    menu->insertAction(before, share);
    PONDREL_CONNECT_CHECK(4, connect(share, SIGNAL(triggered(bool)), pyra, SLOT(setEnabled(bool))));
    PONDREL_CONNECT_CHECK(
        4, connect(pyra, SIGNAL(isEnabledChanged(bool)), share, SLOT(setChecked(bool))));
}

bool CommunicationsWindowMenuActions::noOtherCall(const CommunicationSession* session) const {
    if (!m_Controller || configured(configurationOf(m_Window), Config::SkipOtherCallTest))
        return true;
    for (const CommunicationSession* other : m_Controller->commsList()) {
        const CallBasePtr* call = other->getCall();
        if (call && other != session && call->isExclusive()) return false;
    }
    return true;
}

QList<QAction*> CommunicationsWindowMenuActions::getCallSpecificActions(
    QWidget* parent, const CommunicationSession* session, ActionType type, bool subMenus) const {
    QList<ActionType> kinds;
    const bool transferConfigured =
        configured(configurationOf(m_Window), Config::CallTransferEnabled);
    if ((type == ActionInvalid || type == ActionTransferCall) && transferConfigured)
        kinds << ActionTransferCall;
    if (type == ActionInvalid || type == ActionAddParticipants) kinds << ActionAddParticipants;
    const QString own = ownIdentity();
    QList<QAction*> result;
    for (ActionType kind : kinds) {
        auto* menu = new QMenu(parent);
        menu->addActions(createCallTransferOrConferenceActions(session, kind, menu));
        const bool conference = kind == ActionAddParticipants;
        QAction* newEntry =
            getActionByType(conference ? ActionAddParticipantsNew : ActionTransferCallNew);
        if (newEntry && newEntry->isEnabled()) {
            const bool offered =
                conference ? noOtherCall(session) : session && session->canTransferBySelf(own);
            if (offered) menu->addAction(newEntry);
        }
        if (menu->actions().isEmpty()) continue;
        if (subMenus) {
            if (QAction* holder = getActionByType(kind)) {
                holder->setMenu(menu);
                result << holder;
            }
        } else {
            result << menu->actions();
        }
    }
    return result;
}

QList<QAction*> CommunicationsWindowMenuActions::createCallTransferOrConferenceActions(
    const CommunicationSession* session, ActionType type, QObject* parent) const {
    QList<QAction*> targets;
    if (!m_Controller || !session || !session->callActive()) return targets;
    const bool conference = type == ActionAddParticipants;
    if (!conference && session->getCall() && session->getCall()->isExecutiveCall())
        return addExecutivesTransferActions(session, session->getCall()->getExecutiveUri(), parent);
    const QString own = ownIdentity();
    const QByteArray originatorKey = m_Controller->getOriginatorKey().toLatin1();
    const QByteArray destinationKey = m_Controller->getDestinationKey().toLatin1();
    for (const CommunicationSession* other : m_Controller->commsList()) {
        const bool eligible = conference ? session->getConferencingOptions(other, own) != 0
                                         : session->canTransferWith(other, own);
        if (!eligible) continue;
        QString text;
        if (const Corlen::Contacts::IContact* contact = other->getContact())
            text = contact->getDisplayName();
        else if (other->isGroup())
            text = tr("Group Communications");
        else
            text = other->jid().isEmpty() ? other->uri() : other->jid();
        auto* target = new QAction(text, parent);
        target->setData(static_cast<int>(conference ? Corlen::Actions::Action::Conference
                                                    : Corlen::Actions::Action::Transfer));
        target->setProperty(originatorKey.constData(), session->uri());
        target->setProperty(destinationKey.constData(), other->uri());
        if (!connect(target, SIGNAL(triggered()), m_Controller, SLOT(handleCommsCustomActions()))) {
            delete target;
            continue;
        }
        targets << target;
    }
    return targets;
}

QList<QAction*> CommunicationsWindowMenuActions::addExecutivesTransferActions(
    const CommunicationSession* session,
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& executive, QObject* parent) const {
    QList<QAction*> entries;
    if (!m_Contacts || !session) return entries;
    QList<Corlen::Contacts::IContact*> executives;
    const QAbstractItemModel* model = m_Contacts->getExecutivesModel();
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (auto* contact = qobject_cast<Corlen::Contacts::IContact*>(
                model->index(row, 0)
                    .data(Corlen::Contacts::Contacts::ContactRole)
                    .value<QObject*>()))
            executives << contact;
    const Corlen::Contacts::ContactPtr found =
        m_Contacts->getContactByAddress(UTQS(executive, false));
    Corlen::Contacts::IContact* own = found.data();
    if (own && executives.removeOne(own)) executives.prepend(own);
    CallBasePtr* call = session->getCall();
    if (!call || !own) return entries;
    auto* sessionObject = const_cast<CommunicationSession*>(session);
    for (const Corlen::Contacts::IContact* contact : executives) {
        if (contact->getIdentityKey().isEmpty()) continue;
        auto* entry = new QAction(contact->getDisplayName(), parent);
        entry->setData(contact->getExecutiveRouting());
        bool connected;
        if (contact->getIdentityKey() == own->getIdentityKey()) {
            const bool deskPhone = call->getType() == CallBasePtr::TeqaCall ||
                                   call->getType() == CallBasePtr::TeqaConference;
            connected = deskPhone
                            ? connect(entry, SIGNAL(triggered()), call, SLOT(pushToExecutive()))
                            : connect(entry, SIGNAL(triggered()), m_Controller,
                                      SLOT(pushCallToExecutive()));
        } else {
            connected =
                connect(entry, SIGNAL(triggered()), sessionObject, SLOT(transferToExecutive()));
        }
        if (!connected) {
            delete entry;
            continue;
        }
        entries << entry;
    }
    if (auto* menu = qobject_cast<QMenu*>(parent)) {
        if (!entries.isEmpty()) {
            entries.insert(1, menu->addSeparator());
            entries.append(menu->addSeparator());
        }
    }
    return entries;
}

bool CommunicationsWindowMenuActions::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setActionTexts();
    return QObject::event(event);
}

}  // namespace Actions
}  // namespace Utils
