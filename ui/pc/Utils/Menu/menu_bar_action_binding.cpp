#include <QAction>
#include <QPointer>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/property_notifier.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "platform/corlen/utils/string_conversion.h"

#include "ovra/core/assert.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/Utils/Menu/application_config.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_item_bindings.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/property_notifier_11.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_action_binding")

namespace Utils {

namespace {

// The ids the menu-bar binding knows.
constexpr int kFirstBoundId = 86;
constexpr int kLastBoundId = 152;

// Whether the entry has its target; an entry whose target this window lacks
// (another window, a program action) is disabled instead of connected.
bool hasTarget(Menu::MenuItem* menuItem, const QObject* target) {
    if (!target) menuItem->getAggregator()->setEnabled(false, menuItem);
    return target != nullptr;
}

// Connects an entry's trigger to a slot or signal given as SLOT()/SIGNAL()
// text; without the target the entry is disabled.
void connectTrigger(Menu::MenuItem* menuItem, const QObject* target, const char* member,
                    Qt::ConnectionType type = Qt::AutoConnection) {
    if (!hasTarget(menuItem, target)) return;
    PONDREL_CONNECT_CHECK(4, QObject::connect(menuItem, SIGNAL(triggered()), target, member, type));
}

// The entry is checked while the call in progress has its microphone muted,
// usable only while there is such a call, and mutes or unmutes it.
void bindMicrophoneMute(Menu::MenuItem* menuItem, Corlen::MediaEngine::CallControllerBase* calls) {
    auto* call = new Corlen::Utils::PropertyNotifier(calls, "inCallCallObject",
                                                     QMetaType::QObjectStar, menuItem);
    Menu::castVote(menuItem, call, Menu::NotifierVote::Enabled);
    auto* muted = new Corlen::Utils::PropertyNotifier(call, "microphoneMuted", QMetaType::Bool, menuItem);
    PONDREL_CONNECT_CHECK(
        4, QObject::connect(muted, SIGNAL(changed(bool)), menuItem, SLOT(setIsChecked(bool))));
    menuItem->setIsChecked(muted->getAsBool());
    PONDREL_CONNECT_CHECK(
        4, QObject::connect(menuItem, SIGNAL(triggered(bool)), calls, SLOT(setInCallCallMute(bool))));
}

// The timeline slot that marks the row's kind of history as seen.
const char* markAsViewedSlot(MenuBar::ActionId::Value id) {
    switch (id) {
        case MenuBar::ActionId::EMarkCallAsViewed: return SLOT(clearMissedCalls());
        case MenuBar::ActionId::EMarkChatAsViewed: return SLOT(clearMissedChatItems());
        case MenuBar::ActionId::EMarkVoiceMailAsViewed: return SLOT(clearUnreadVoiceMails());
        default: return SLOT(clearMissedHistory());
    }
}

// The entry is a check box of the target's boolean property: the property
// moves the check mark and choosing the entry writes it through the slot.
void connectCheckBox(Menu::MenuItem* menuItem, QObject* target, const char* property,
                     const char* setter) {
    if (!hasTarget(menuItem, target)) return;
    auto* checked = new Corlen::Utils::PropertyNotifier(target, property, QMetaType::Bool, menuItem);
    PONDREL_CONNECT_CHECK(
        4, QObject::connect(checked, SIGNAL(changed(bool)), menuItem, SLOT(setIsChecked(bool))));
    menuItem->setIsChecked(checked->getAsBool());
    PONDREL_CONNECT_CHECK(4, QObject::connect(menuItem, SIGNAL(triggered(bool)), target, setter));
}

// The chat history age that selects all of it.
constexpr int kAllHistory = 4;
// The core action that sends a file.
constexpr int kSendFileAction = 10;

// A contact-card entry, shown only while the card's property holds.
void connectCardRow(Menu::MenuItem* menuItem, const QML::ContactCard* card, const char* shownWhile,
                    const char* slot) {
    Menu::castVote(menuItem,
                   new Corlen::Utils::PropertyNotifier(card, shownWhile, QMetaType::Bool, menuItem),
                   Menu::NotifierVote::Visible);
    connectTrigger(menuItem, card, slot);
}

// Offers the executive call back to its executive, named after them while
// the session's call is an executive call. The call and the controller are
// taken anew on each trigger.
void bindExecutiveTransfer(Menu::MenuItem* menuItem, Corlen::Controllers::CommunicationSession* comms,
                           Corlen::Controllers::CommsSessionController* commsSessCtrl,
                           const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>& contacts) {
    const QPointer<Corlen::Controllers::CommunicationSession> session = comms;
    const QPointer<Corlen::Controllers::CommsSessionController> controller = commsSessCtrl;
    auto* transfer = new Functor(
        [session, controller] {
            OVRA_ASSERT_RETURN(session && controller);
            Corlen::MediaEngine::CallBasePtr* call = session->getCall();
            OVRA_ASSERT_RETURN(call);
            // A desk-phone call is handed back by the call itself.
            if (call->getType() == Corlen::MediaEngine::CallBasePtr::TeqaCall)
                call->pushToExecutive();
            else
                controller->pushCallToExecutive();
        },
        menuItem);
    connectTrigger(menuItem, transfer, SLOT(exec()));

    auto* executiveName =
        new Corlen::Utils::PropertyNotifier(static_cast<const QObject*>(nullptr), "name",
                                            QMetaType::QString, menuItem);
    new Corlen::Utils::PropertySetter(menuItem, "text", executiveName, executiveName);
    auto* chooseExecutive = new Functor(
        [session, contacts, executiveName] {
            OVRA_ASSERT_RETURN(session && contacts);
            const Corlen::MediaEngine::CallBasePtr* call = session->getCall();
            QObject* executive = nullptr;
            if (call && call->isExecutiveCall())
                executive = contacts->getContactByAddress(UTQS(call->getExecutiveUri(), false)).data();
            executiveName->setProvider(executive);
        },
        menuItem);
    PONDREL_CONNECT_CHECK(
        4, QObject::connect(comms, SIGNAL(callChanged()), chooseExecutive, SLOT(exec())));
    chooseExecutive->exec();
}

Corlen::Utils::PropertyNotifier* boolNotifier(Menu::MenuItem* menuItem, const QObject* provider, const char* property) {
    return new Corlen::Utils::PropertyNotifier(provider, property, QMetaType::Bool, menuItem);
}

// The call's moderator acts on a participant while he is in the call and
// she owns the session.
void voteCallModeration(Menu::MenuItem* menuItem, const Corlen::Data::CommsSessionParticipant* participant,
                        const Corlen::Controllers::CommunicationSession* session) {
    Menu::castVote(menuItem, boolNotifier(menuItem, participant, "inCall"), Menu::NotifierVote::Visible);
    Menu::castVote(menuItem, boolNotifier(menuItem, session, "isSessionOwner"), Menu::NotifierVote::Visible);
}

// Mute shows while the participant is in the call, the user owns the
// session and the participant is not muted; unmute the same, muted.
void voteParticipantMute(Menu::MenuItem* menuItem, const Corlen::Data::CommsSessionParticipant* participant,
                         const Corlen::Controllers::CommunicationSession* session, bool mute) {
    voteCallModeration(menuItem, participant, session);
    Menu::castVote(menuItem, boolNotifier(menuItem, participant, "muted"),
                   mute ? Menu::NotifierVote::Hidden : Menu::NotifierVote::Visible);
}

// The chat affiliations, on the core's scale, that the moderation rule
// compares: pending participants are never moderated, a moderator is
// demoted, and only the room's owner promotes or demotes.
constexpr int kGuestPendingAffiliation = 2;
constexpr int kPendingAffiliation = 3;
constexpr int kAdminAffiliation = 5;
constexpr int kModeratorAffiliation = 6;
constexpr int kOwnerAffiliation = 7;

bool isPendingAffiliation(int affiliation) {
    return affiliation == kGuestPendingAffiliation || affiliation == kPendingAffiliation;
}

// The moderation rows' visibility: the user's own affiliation in the chat,
// the participant's chat presence (unless waived) and the participant's
// affiliation, each a vote of its own.
void voteModeration(Menu::MenuItem* menuItem, MenuBar::ActionId::Value id,
                    Corlen::Utils::PropertyNotifier* chat,
                    const Corlen::Data::CommsSessionParticipant* participant) {
    auto* own = new PropertyNotifier11(chat, "ownAffiliation", QMetaType::Int);
    const bool dismiss = id == MenuBar::ActionId::EDismissParticipant;
    if (dismiss)
        own->setBoolTransformFunction([own] { return own->getAsInt() > kAdminAffiliation; });
    else
        own->setBoolTransformFunction([own] { return own->getAsInt() == kOwnerAffiliation; });
    Menu::castVote(menuItem, own, Menu::NotifierVote::Visible);

    const Corlen::Configuration::Config* config = Menu::applicationConfig();
    if (config && !config->getValue(Corlen::Configuration::Config::ParticipantStateWaived).toBool()) {
        auto* state = new PropertyNotifier11(participant, "state", QMetaType::Int, menuItem);
        state->setBoolTransformFunction(
            [state] { return (state->getAsInt() & Corlen::Data::CommsSessionParticipant::Chat) != 0; });
        Menu::castVote(menuItem, state, Menu::NotifierVote::Visible);
    }

    auto* affiliation = new PropertyNotifier11(participant, "chatAffiliation", QMetaType::Int, menuItem);
    const QPointer<PropertyNotifier11> ownAffiliation = own;
    if (dismiss) {
        affiliation->setBoolTransformFunction([affiliation, ownAffiliation] {
            const QVariant value = affiliation->getAsVariant();
            return value.isValid() && !isPendingAffiliation(value.toInt()) && ownAffiliation &&
                   ownAffiliation->getAsInt() > value.toInt();
        });
        // A change of the user's own place re-evaluates this vote.
        affiliation->connectNotifier(own);
    } else if (id == MenuBar::ActionId::EPromoteToModerator) {
        affiliation->setBoolTransformFunction([affiliation] {
            const QVariant value = affiliation->getAsVariant();
            return value.isValid() && !isPendingAffiliation(value.toInt()) &&
                   value.toInt() < kModeratorAffiliation;
        });
    } else {
        affiliation->setBoolTransformFunction(
            [affiliation] { return affiliation->getAsInt() == kModeratorAffiliation; });
    }
    Menu::castVote(menuItem, affiliation, Menu::NotifierVote::Visible);
}

}  // namespace

// The main window comes forward first, then shows the view.
void MenuActionStore::connectMainWindowView(Menu::MenuItem* menuItem, const char* view) const {
    const QObject* mainWindow = getMainWindow();
    connectTrigger(menuItem, mainWindow, SLOT(showAndActivate()));
    connectTrigger(menuItem, mainWindow, view);
}

// Binds a menu-bar action entry by its id, once, right after it is made;
// what was missing then stays missing for this entry.
void MenuActionStore::connectMenuItem(MenuBar::ActionId::Value id, Menu::MenuItem* menuItem) {
    if (id < kFirstBoundId || id > kLastBoundId) {
        OVRA_ERROR << "invalid id: " << MenuBar::ActionId::enumToString(id);
        OVRA_CHECK(false);
        return;
    }
    switch (id) {
        // Queued: the program quits, signs out or deletes only after the menu
        // has handled the click.
        case MenuBar::ActionId::EQuit:
            connectMenuItem(menuItem, Providers::MenuExit, Qt::QueuedConnection);
            break;
        case MenuBar::ActionId::ESignOut:
            connectMenuItem(menuItem, Providers::MenuSignOut, Qt::QueuedConnection);
            break;
        case MenuBar::ActionId::EDeleteContacts:
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(removeContactsTriggered()),
                           Qt::QueuedConnection);
            break;
        case MenuBar::ActionId::ESignIn: connectTrigger(menuItem, getLoginWindow(), SLOT(signin())); break;
        case MenuBar::ActionId::ECancelSignIn:
            connectTrigger(menuItem, getLoginWindow(), SIGNAL(signoutClicked()));
            break;
        case MenuBar::ActionId::ECut:
        case MenuBar::ActionId::ECopy:
        case MenuBar::ActionId::EPaste:
        case MenuBar::ActionId::ESelectAll:
            // Without a handler yet the entry is still voted off, and follows
            // the handler the window sets later.
            if (!m_TextFieldActionsHandler)
                OVRA_ASSERT_GUARD_LINE(m_TextFieldActionsHandler,
                                       "failed. Continuing/breaking with failed assertion");
            connectTextFieldAction(menuItem, id);
            break;
        case MenuBar::ActionId::EMinimize:
        case MenuBar::ActionId::EZoom:
        case MenuBar::ActionId::EClose:
        case MenuBar::ActionId::EAlwaysOnTop: connectWindowMenuItem(menuItem, id); break;
        case MenuBar::ActionId::EMuteMicrophone: {
            menuItem->setIsCheckable(true);
            OVRA_ASSERT_BREAK(m_SessionMgr);
            Corlen::MediaEngine::CallControllerBase* ctrl = m_SessionMgr->getCallController();
            OVRA_ASSERT_BREAK(ctrl);
            bindMicrophoneMute(menuItem, ctrl);
            break;
        }
        case MenuBar::ActionId::EVolumeUp: handleVolumeLevelMenuItem(menuItem, true); break;
        case MenuBar::ActionId::EVolumeDown: handleVolumeLevelMenuItem(menuItem, false); break;
        case MenuBar::ActionId::ETeamTelephony: {
            OVRA_ASSERT_BREAK(m_SessionMgr);
            const Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder> blf =
                m_SessionMgr->getBlfHolder();
            OVRA_ASSERT_BREAK(blf);
            // Before the controller exists the entry casts no vote: it
            // follows the announcement of its arrival.
            AggregationEnabler* enabler = menuItem->getAggregator();
            if (blf->blfController()) enabler->setEnabled(blf->isControllerReady(), blf.data());
            PONDREL_CONNECT_CHECK(4, connect(blf.data(), SIGNAL(blfControllerAvailable(bool)),
                                             enabler, SLOT(setEnabled(bool))));
            connectTrigger(menuItem, getMainWindow(), SLOT(showBlfWindow()));
            break;
        }
        case MenuBar::ActionId::EMarkAllMessagesAsViewed:
        case MenuBar::ActionId::EMarkCallAsViewed:
        case MenuBar::ActionId::EMarkChatAsViewed:
        case MenuBar::ActionId::EMarkVoiceMailAsViewed: {
            QML::MainWindow* mainWindow = getMainWindow();
            OVRA_ASSERT_BREAK(mainWindow);
            connectTrigger(menuItem, mainWindow->getTimeline(), markAsViewedSlot(id));
            break;
        }
        case MenuBar::ActionId::EEditProfile: {
            auto* editMode = new Corlen::Utils::PropertySetter(getContactCard(), "editMode",
                                                               QVariant(true), menuItem);
            connectTrigger(menuItem, editMode, SLOT(setProperty()));
            break;
        }
        case MenuBar::ActionId::ESaveProfile:
            connectCardRow(menuItem, getContactCard(), "editMode", SLOT(saveDetails()));
            break;
        case MenuBar::ActionId::ECancelEdit:
            connectCardRow(menuItem, getContactCard(), "editMode", SLOT(cancelEdit()));
            break;
        case MenuBar::ActionId::EImportProfile:
            connectCardRow(menuItem, getContactCard(), "importFromDirectoryPossible",
                           SLOT(importFromDirectory()));
            break;
        // Only a card adds a contact; anywhere else the entry stays inert.
        case MenuBar::ActionId::EAddContact:
            if (const QML::ContactCard* card = getContactCard()) {
                connectTrigger(menuItem, card, SLOT(saveDetails()));
                connectTrigger(menuItem, card, SLOT(addContact()));
            }
            break;
        case MenuBar::ActionId::EShowInCallDialpad: {
            QML::CommunicationsWindow* commsWin = getCommsWindow();
            OVRA_ASSERT_BREAK(commsWin);
            Menu::castVote(menuItem,
                           new Corlen::Utils::PropertyNotifier(m_Session, "call",
                                                               QMetaType::QObjectStar, menuItem),
                           Menu::NotifierVote::Enabled);
            auto* dialpad = new Corlen::Utils::PropertySetter(commsWin, "dialpadVisible",
                                                              QVariant(true), menuItem);
            connectTrigger(menuItem, dialpad, SLOT(setProperty()));
            break;
        }
        case MenuBar::ActionId::EShowCommsWindow:
            connectTrigger(menuItem, getCommsWindow(), SLOT(showAndActivate()));
            break;
        case MenuBar::ActionId::EHideCommsWindow: {
            QML::CommunicationsWindow* commsWnd = getCommsWindow();
            OVRA_ASSERT_BREAK(commsWnd);
            // Brought to the front first, so hiding it is what the user sees.
            connectTrigger(menuItem, commsWnd, SLOT(showAndActivate()));
            connectTrigger(menuItem, commsWnd, SLOT(hide()));
            AggregationEnabler* enabler = menuItem->getAggregator();
            PONDREL_CONNECT_CHECK(
                4, connect(commsWnd, SIGNAL(visibleChanged(bool)), enabler, SLOT(setEnabled(bool))));
            enabler->setEnabled(commsWnd->isVisible(), commsWnd);
            break;
        }
        case MenuBar::ActionId::EShowAllChatHistory: {
            QML::CommunicationsWindow* commsWin = getCommsWindow();
            OVRA_ASSERT_BREAK(commsWin);
            Menu::castVote(menuItem,
                           new Corlen::Utils::PropertyNotifier(m_Session, "chatActive",
                                                               QMetaType::Bool, menuItem),
                           Menu::NotifierVote::Enabled);
            Menu::castVote(menuItem,
                           new Corlen::Utils::PropertyNotifier(commsWin, "messageModel",
                                                               QMetaType::QObjectStar, menuItem),
                           Menu::NotifierVote::Enabled);
            const QPointer<QML::CommunicationsWindow> window = commsWin;
            auto* functor = new Functor(
                [window] {
                    if (window) window->setHistoryAgeSelected(kAllHistory);
                },
                menuItem);
            connectTrigger(menuItem, functor, SLOT(exec()));
            break;
        }
        case MenuBar::ActionId::ELockAudioConference:
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(lockConferenceTriggered()));
            break;
        case MenuBar::ActionId::EUnlockAudioConference:
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(unlockConferenceTriggered()));
            break;
        case MenuBar::ActionId::EMuteAllParticipants:
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(muteAllTriggered()));
            break;
        case MenuBar::ActionId::EUnmuteAllParticipants:
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(unmuteAllTriggered()));
            break;
        case MenuBar::ActionId::EDismissAllParticipants: {
            OVRA_ASSERT_BREAK(m_Session);
            OVRA_ASSERT_BREAK(m_ParticipantMenuActions);
            auto* chat = new Corlen::Utils::PropertyNotifier(m_Session, "chat",
                                                             QMetaType::QObjectStar, menuItem);
            const QPointer<Corlen::Utils::PropertyNotifier> chatId =
                new Corlen::Utils::PropertyNotifier(chat, "chatId", QMetaType::QString, menuItem);
            const QPointer<Actions::ParticipantMenuActions> actions = m_ParticipantMenuActions;
            const QPointer<Corlen::Controllers::CommunicationSession> session = m_Session;
            auto* functor = new Functor(
                [actions, session, chatId] {
                    if (actions && session && chatId)
                        QMetaObject::invokeMethod(actions, "dismissAllTriggered",
                                                  Q_ARG(QString, chatId->getAsString()),
                                                  Q_ARG(QObject*, session->getMeshtide()));
                },
                menuItem);
            connectTrigger(menuItem, functor, SLOT(exec()));
            // Only the session's owner dismisses everybody.
            Menu::castVote(menuItem,
                           new Corlen::Utils::PropertyNotifier(m_Session, "isSessionOwner", QMetaType::Bool, menuItem),
                           Menu::NotifierVote::Visible);
            break;
        }
        case MenuBar::ActionId::ESendFile: {
            const Corlen::Actions::Provider* provider = m_ActionsProvider;
            OVRA_ASSERT_BREAK(provider);
            const Corlen::Actions::Action* action = provider->getActionById(kSendFileAction);
            OVRA_ASSERT_BREAK(action);
            AggregationEnabler* enabler = menuItem->getAggregator();
            enabler->setEnabled(action->isEnabled(), action);
            PONDREL_CONNECT_CHECK(
                4, connect(action, SIGNAL(enabled(bool)), enabler, SLOT(setEnabled(bool))));
            connectTrigger(menuItem, getCommsWindow(), SIGNAL(openFileSelectionDialog()));
            break;
        }
        // Pyra or web collaboration is decided once, here.
        case MenuBar::ActionId::EStartShare:
            OVRA_ASSERT_BREAK(m_Session);
            if (m_Session->getPyraHandler())
                connectTrigger(menuItem, getCommsWindow(), SLOT(openPyraTargetSelector()));
            else
                connectTrigger(menuItem, m_Session, SLOT(startMeshtide()));
            break;
        case MenuBar::ActionId::EResumeShare:
            OVRA_ASSERT_BREAK(m_Session);
            if (const QObject* pyra = m_Session->getPyraHandler())
                connectTrigger(menuItem, pyra, SLOT(start()));
            else
                connectTrigger(menuItem, m_Session, SLOT(startMeshtide()));
            break;
        case MenuBar::ActionId::EPauseShare:
            OVRA_ASSERT_BREAK(m_Session);
            connectTrigger(menuItem, m_Session->getMeshtide(), SLOT(stopShare()));
            break;
        case MenuBar::ActionId::EStopShare:
        case MenuBar::ActionId::EStopParticipantShare:
            OVRA_ASSERT_BREAK(m_Session);
            connectTrigger(menuItem, m_Session->getMeshtide(), SLOT(stop()));
            break;
        case MenuBar::ActionId::EShowAppWhenSharing:
            menuItem->setIsCheckable(true);
            OVRA_ASSERT_BREAK(m_Session);
            connectCheckBox(menuItem, m_Session->getMeshtide(), "shareSennaro",
                            SLOT(setShareSennaro(bool)));
            break;
        case MenuBar::ActionId::EAllowParticipantShare:
            menuItem->setIsCheckable(true);
            OVRA_ASSERT_BREAK(m_Session);
            connectCheckBox(menuItem, m_Session->getPyraHandler(), "isParticipantShareEnabled",
                            SLOT(setEnabled(bool)));
            break;
        case MenuBar::ActionId::ETransferToExecutive: {
            OVRA_ASSERT_BREAK(m_Session && m_SessionMgr);
            Corlen::Controllers::CommsSessionController* commsSessCtrl =
                m_SessionMgr->getCommsSessionController();
            OVRA_ASSERT_BREAK(commsSessCtrl);
            bindExecutiveTransfer(menuItem, m_Session, commsSessCtrl, getContactsManager());
            break;
        }
        case MenuBar::ActionId::EMuteParticipant:
        case MenuBar::ActionId::EUnmuteParticipant: {
            OVRA_ASSERT_BREAK(m_ParticipantMenuActions);
            Corlen::Data::CommsSessionParticipant* participant = getParticipant();
            OVRA_ASSERT_BREAK(participant);
            m_ParticipantMenuActions->setParticipantIdsInActionProperty(menuItem, {participant});
            voteParticipantMute(menuItem, participant, m_Session,
                                id == MenuBar::ActionId::EMuteParticipant);
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(muteTriggered()));
            break;
        }
        // A private chat with this participant, offered in group communications.
        case MenuBar::ActionId::EPrivateChat: {
            Menu::castVote(menuItem,
                           new Corlen::Utils::PropertyNotifier(m_Session, "isGroup", QMetaType::Bool,
                                                               menuItem),
                           Menu::NotifierVote::Visible);
            OVRA_ASSERT_BREAK(m_ParticipantMenuActions);
            Corlen::Data::CommsSessionParticipant* participant = getParticipant();
            OVRA_ASSERT_BREAK(participant);
            m_ParticipantMenuActions->setParticipantIdsInActionProperty(menuItem, {participant});
            connectTrigger(menuItem, m_ParticipantMenuActions, SLOT(privateGroupChatTriggered()));
            break;
        }
        case MenuBar::ActionId::EPromoteToModerator:
        case MenuBar::ActionId::EDemoteFromModerator:
            // A my-room session has no moderators to make.
            if (m_Session && m_Session->isMyRoomSession()) {
                menuItem->getAggregator()->setVisible(false, this);
                break;
            }
            [[fallthrough]];
        case MenuBar::ActionId::EDismissParticipant: {
            OVRA_ASSERT_BREAK(m_ParticipantMenuActions);
            Corlen::Data::CommsSessionParticipant* participant = getParticipant();
            OVRA_ASSERT_BREAK(participant);
            m_ParticipantMenuActions->setParticipantIdsInActionProperty(menuItem, {participant});
            auto* chat = new Corlen::Utils::PropertyNotifier(m_Session, "chat",
                                                             QMetaType::QObjectStar, menuItem);
            auto* chatId =
                new Corlen::Utils::PropertyNotifier(chat, "chatId", QMetaType::QString, menuItem);
            new Corlen::Utils::PropertySetter(menuItem, "roomJid", chatId, chatId);
            const bool dismiss = id == MenuBar::ActionId::EDismissParticipant;
            if (dismiss) {
                OVRA_ASSERT_BREAK(m_Session);
                menuItem->setProperty("meshtide", QVariant::fromValue<QObject*>(m_Session->getMeshtide()));
            }
            // A call conference without a chat: its host dismisses the
            // parties in the call.
            if (dismiss && !m_Session->getChat())
                voteCallModeration(menuItem, participant, m_Session);
            else
                voteModeration(menuItem, id, chat, participant);
            connectTrigger(menuItem, m_ParticipantMenuActions,
                           dismiss ? SLOT(dismissTriggered())
                           : id == MenuBar::ActionId::EPromoteToModerator ? SLOT(promoteTriggered())
                                                                          : SLOT(demoteTriggered()));
            break;
        }
        case MenuBar::ActionId::EChangeProfilePhoto:
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(changeAvatarTriggered()));
            break;
        case MenuBar::ActionId::EClearProfilePhoto:
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(clearAvatarTriggered()));
            break;
        case MenuBar::ActionId::ENewContact:
            OVRA_ASSERT_BREAK(m_MenuHandler);
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(addContactTriggered()));
            connectSessionStateWatcher(SessionStateWatcherEnabler::XmppSubSession, menuItem);
            break;
        case MenuBar::ActionId::ENewGroup:
            OVRA_ASSERT_BREAK(m_MenuHandler);
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(addGroupTriggered()));
            connectSessionStateWatcher(SessionStateWatcherEnabler::XmppSubSession, menuItem);
            break;
        case MenuBar::ActionId::EShowMainWindow:
            connectTrigger(menuItem, getMainWindow(), SLOT(showAndActivate()));
            break;
        case MenuBar::ActionId::EOpenContacts:
            connectMainWindowView(menuItem, SLOT(showContactList()));
            break;
        case MenuBar::ActionId::EOpenEnterpriseDirectory:
            connectMainWindowView(menuItem, SLOT(showEnterpriseDirectory()));
            break;
        case MenuBar::ActionId::EShowDialpad: connectMainWindowView(menuItem, SLOT(showDialpad())); break;
        case MenuBar::ActionId::EShowWebLinks: connectMainWindowView(menuItem, SLOT(showWebLinks())); break;
        case MenuBar::ActionId::ESearchContacts:
            connectMainWindowView(menuItem, SLOT(setSearchFieldFocused()));
            break;
        // The main window reads the filter from the sender, so it is set even
        // where the connection fails.
        case MenuBar::ActionId::EShowCalls:
            menuItem->setProperty("timelineFilterType", 1);
            connectMainWindowView(menuItem, SLOT(showHistory()));
            break;
        case MenuBar::ActionId::EShowChats:
            menuItem->setProperty("timelineFilterType", 0);
            connectMainWindowView(menuItem, SLOT(showHistory()));
            break;
        case MenuBar::ActionId::EShowVoiceMails:
            menuItem->setProperty("timelineFilterType", 2);
            connectMainWindowView(menuItem, SLOT(showHistory()));
            break;
        case MenuBar::ActionId::EShowHidePresence:
            connectMenuItem(menuItem, Corlen::Settings::User,
                            QStringLiteral("mainWindow/ownPresenceExpanded"), true);
            break;
        case MenuBar::ActionId::EOpenMyRoom: {
            OVRA_ASSERT_BREAK(m_SessionMgr);
            const QPointer<Corlen::MyRoom::MyRoomController> myRoom =
                m_SessionMgr->myroomController();
            auto* functor = new Functor(
                [myRoom] {
                    if (myRoom) myRoom->startMyRoom(QString());
                },
                menuItem);
            PONDREL_CONNECT_CHECK(4, connect(menuItem, SIGNAL(triggered()), functor, SLOT(exec())));
            break;
        }
        case MenuBar::ActionId::EEmailMyRoomInvitation: {
            OVRA_ASSERT_BREAK(m_MenuHandler);
            const Providers::Factory* factory = getProvidersFactory();
            const auto* mail = factory ? qobject_cast<const Corlen::Actions::EmailEnabler*>(
                                             factory->getDefaultEmailAppEnabler())
                                       : nullptr;
            if (mail) {
                menuItem->getAggregator()->setEnabled(mail->isDefaultMailAppSet(), mail);
                PONDREL_CONNECT_CHECK(4, connect(mail, SIGNAL(hasDefaultMailAppChanged(bool)),
                                                 menuItem->getAggregator(), SLOT(setEnabled(bool))));
            }
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(emailMyRoomInvitation()));
            break;
        }
        case MenuBar::ActionId::ECopyMyRoomInvitation:
            OVRA_ASSERT_BREAK(m_MenuHandler);
            connectTrigger(menuItem, m_MenuHandler, SIGNAL(copyMyRoomInvitation()));
            break;
        default: break;
    }
}

// Forwards only the trigger: the program action's own enabled state never
// reaches the entry.
void MenuActionStore::connectMenuItem(Menu::MenuItem* menuItem, Providers::MenuActionId id,
                                      Qt::ConnectionType type) const {
    OVRA_ASSERT_RETURN(m_MenuActionProvider);
    const QAction* action = m_MenuActionProvider->getAction(id);
    if (!hasTarget(menuItem, action)) return;
    PONDREL_CONNECT_CHECK(5, connect(menuItem, SIGNAL(triggered()), action, SIGNAL(triggered()), type));
}

// The volume entries take one vote from the volume now, then follow only
// the handler's announcements of reaching or leaving an end of the range.
bool MenuActionStore::handleVolumeLevelMenuItem(Menu::MenuItem* menuItem, bool up) const {
    OVRA_ASSERT_RETURN_VALUE(m_SessionMgr && m_SessionMgr->getCallController(), false);
    const Corlen::MediaEngine::IMediaHandlerAudio* audioHandler =
        m_SessionMgr->getCallController()->GetMediaHandlerAudio();
    OVRA_ASSERT_RETURN_VALUE(audioHandler, false);
    AggregationEnabler* enabler = menuItem->getAggregator();
    const int volume = audioHandler->getOutputVolume();
    enabler->setEnabled(up ? volume != 100 : volume != 0, audioHandler);
    connectTrigger(menuItem, audioHandler, up ? SLOT(volumeUp()) : SLOT(volumeDown()));
    PONDREL_CONNECT_CHECK(4, connect(audioHandler,
                                     up ? SIGNAL(volumeAtMaximum(bool)) : SIGNAL(volumeAtMinimum(bool)),
                                     enabler, SLOT(setDisabled(bool))));
    return true;
}

// Makes the entry a check box of a boolean setting of its own.
void MenuActionStore::connectMenuItem(Menu::MenuItem* menuItem, Corlen::Settings::SettingsType scope,
                                      const QString& key, bool defaultValue) const {
    OVRA_ASSERT_RETURN(menuItem);
    auto* setting = new Corlen::Utils::SettingsValueBool(scope, key, QVariant(defaultValue), menuItem);
    menuItem->setIsCheckable(true);
    menuItem->setIsChecked(setting->getValue());
    PONDREL_CONNECT_CHECK(4, connect(menuItem, SIGNAL(triggered(bool)), setting, SLOT(setValue(bool))));
    PONDREL_CONNECT_CHECK(4, connect(setting, SIGNAL(valueChanged(bool)), menuItem, SLOT(setIsChecked(bool))));
}

// A window action the window lacks is hidden, not disabled.
void MenuActionStore::connectMenuItem(Actions::CommunicationsWindowMenuActions::ActionType type,
                                      Menu::MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(m_CommsWindowMenuActions);
    if (const QAction* action = m_CommsWindowMenuActions->getActionByType(type))
        new Menu::MenuItemAdapter(menuItem, action);
    else
        menuItem->getAggregator()->setVisible(false, this);
}

}  // namespace Utils
