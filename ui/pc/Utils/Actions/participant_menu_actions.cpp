#include "ui/pc/Utils/Actions/participant_menu_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/yxel_communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/Utils/application_menu.h"
#include "ui/pc/Utils/my_room_helper.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Actions/participant_menu_actions")

Q_DECLARE_METATYPE(QList<int>)

namespace Utils {
namespace Actions {

namespace {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::Data::CommsSessionParticipant;

const char kParticipantIds[] = "participantids";
const char kRoomJid[] = "roomJid";
const char kDismissAll[] = "dismissAll";
const char kMeshtide[] = "meshtide";

bool isPending(int affiliation) {
    return affiliation == CommsSessionParticipant::Pending ||
           affiliation == CommsSessionParticipant::GuestPending;
}

bool isGuest(int affiliation) {
    return affiliation == CommsSessionParticipant::Guest ||
           affiliation == CommsSessionParticipant::GuestPending;
}

bool has(int state, CommsSessionParticipant::State flag) {
    return (state & flag) != 0;
}

bool isVideoRoom(const CommunicationSession* session) {
    return qobject_cast<const Corlen::Controllers::YxelCommunicationSession*>(session) != nullptr;
}

}  // namespace

ParticipantMenuActions::ParticipantMenuActions(const Corlen::Sessions::SessionManagerBase* manager,
                                               Corlen::Actions::Provider* contactActionsProvider,
                                               QObject* parent)
    : QObject(parent),
      m_Manager(manager),
      m_Xmpp(manager ? manager->xmppChatController() : nullptr),
      m_ContactActionsProvider(contactActionsProvider) {
    qRegisterMetaType<QList<int>>("QList<int>");
}

void ParticipantMenuActions::setParticipantModel(Corlen::Models::CommsSessionParticipants* model) {
    m_Participants = model;
}

void ParticipantMenuActions::setMeetMeTeqaActionsHandler(
    Corlen::MyRoom::MeetMeTeqaActionsHandler* meetMeTeqaActionsHandler) {
    m_MeetMe = meetMeTeqaActionsHandler;
}

bool ParticipantMenuActions::conferenceControl() const {
    const Config* config =
        m_ContactActionsProvider ? m_ContactActionsProvider->getConfig() : nullptr;
    return config && config->getValue(Config::MyRoomConferenceControl).toBool();
}

QAction* ParticipantMenuActions::addEntry(QMenu* menu, const QString& text,
                                          void (ParticipantMenuActions::*slot)()) const {
    QAction* action = menu->addAction(text);
    action->setShortcut(QKeySequence());
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QMenu* ParticipantMenuActions::createParticipantMenu(const CommunicationSession* session,
                                                     Participants participants) const {
    const Corlen::Controllers::ChatInterface* chat =
        session ? session->getChatInterface() : nullptr;
    if (!chat) return nullptr;
    auto* menu = new QMenu;
    const int own = chat->getOwnAffiliation();
    if (participants.size() == 1) {
        Participant* participant = participants.first();
        const int affiliation = participant->getChatAffiliation();
        const int state = participant->getState();
        if (own >= CommsSessionParticipant::Admin && own > affiliation) {
            if (!isPending(affiliation) &&
                (has(state, CommsSessionParticipant::Chat) ||
                 (has(state, CommsSessionParticipant::Call) && m_MeetMe)))
                addDismissAction(session, menu, false);
            addCallAction(menu, participant);
        }
        if (has(state, CommsSessionParticipant::Chat) && own == CommsSessionParticipant::Owner &&
            !session->isMyRoomSession() && !isPending(affiliation)) {
            QAction* entry = nullptr;
            if (affiliation == CommsSessionParticipant::Admin)
                entry = addEntry(menu, tr("Demote from Moderator"),
                                 &ParticipantMenuActions::demoteTriggered);
            else if (affiliation < CommsSessionParticipant::Admin)
                entry = addEntry(menu, tr("Promote to Moderator"),
                                 &ParticipantMenuActions::promoteTriggered);
            if (entry) entry->setEnabled(session->getChat() != nullptr);
        }
        if (!isGuest(affiliation))
            addContactSpecificActions(menu, participant->getContact(), session->isMyRoomSession());
        connect(participant, &QObject::destroyed, menu, &QObject::deleteLater);
    } else {
        if (own >= CommsSessionParticipant::Admin) {
            addDismissAction(session, menu, false);
            addGroupCallActions(menu, participants);
            menu->addSeparator();
        }
        addEntry(menu, tr("Private Group Chat"), &ParticipantMenuActions::privateGroupChatTriggered)
            ->setEnabled(session->chatActive());
    }
    for (QAction* action : menu->actions()) {
        action->setProperty(kRoomJid, chat->getRoomJid());
        setParticipantIdsInActionProperty(action, participants);
    }
    return menu;
}

void ParticipantMenuActions::addCallAction(QMenu* menu, Participant* participant) const {
    if (!conferenceControl() || !has(participant->getState(), CommsSessionParticipant::Call))
        return;
    const bool muted = participant->getParticipantCallState() & CommsSessionParticipant::CallMuted;
    QAction* action =
        addEntry(menu, muted ? tr("Unmute") : tr("Mute"), &ParticipantMenuActions::muteTriggered);
    connect(participant, &CommsSessionParticipant::participantMuteChanged, action,
            &QAction::changed);
    connect(participant, &CommsSessionParticipant::participantCallClosed, action,
            &QObject::deleteLater);
    connect(action, &QAction::changed, this, &ParticipantMenuActions::participantMuteChanged);
}

void ParticipantMenuActions::addGroupCallActions(QMenu* menu,
                                                 const Participants& participants) const {
    if (!conferenceControl()) return;
    const bool anyInCall =
        std::any_of(participants.begin(), participants.end(), [](const Participant* participant) {
            return participant && has(participant->getState(), CommsSessionParticipant::Call);
        });
    if (!anyInCall) return;
    addEntry(menu, tr("Mute All"), &ParticipantMenuActions::muteAllTriggered);
    addEntry(menu, tr("Unmute All"), &ParticipantMenuActions::unmuteAllTriggered);
}

void ParticipantMenuActions::addDismissAction(const CommunicationSession* session, QMenu* menu,
                                              bool all) const {
    if (!session->isGroup()) return;
    QString text;
    if (isVideoRoom(session) || session->isMyRoomSession())
        text = all ? tr("Dismiss All") : tr("Dismiss");
    else if (session->meshtideActive())
        text = all ? tr("Dismiss All from Chat and Share") : tr("Dismiss from Chat and Share");
    else
        text = all ? tr("Dismiss All from Chat") : tr("Dismiss from Chat");
    QAction* action = addEntry(menu, text, &ParticipantMenuActions::dismissTriggered);
    if (session->meshtideActive())
        action->setProperty(kMeshtide, QVariant::fromValue<QObject*>(session->getMeshtide()));
    action->setProperty(kDismissAll, all);
    if (const Corlen::Controllers::ChatInterface* chat = session->getChatInterface())
        action->setProperty(kRoomJid, chat->getRoomJid());
    action->setEnabled(session->getChat() || isVideoRoom(session) || session->isMyRoomSession());
}

void ParticipantMenuActions::addContactSpecificActions(QMenu* menu,
                                                       Corlen::Contacts::IContact* contact,
                                                       bool myRoom) const {
    if (!m_ContactActionsProvider) return;
    m_ContactActionsProvider->setActionSource(contact);
    const Utils::ActionsHelper helper({}, nullptr);
    const auto add = [&](Corlen::Actions::Action::Id id, bool separator, const QString& text) {
        const Corlen::Actions::Action* action = m_ContactActionsProvider->getActionById(id);
        if (!action) return;
        QAction* created =
            helper.createAction(*action, *m_ContactActionsProvider, menu, EContactList);
        if (!created) return;
        if (separator) menu->addSeparator();
        if (!text.isEmpty()) created->setText(text);
        menu->addAction(created);
    };
    if (myRoom) add(Corlen::Actions::Action::Chat, true, tr("Private Chat"));
    add(Corlen::Actions::Action::ViewProfile, true, QString());
    add(Corlen::Actions::Action::EditProfile, false, QString());
    add(Corlen::Actions::Action::AddContact, false, QString());
}

void ParticipantMenuActions::addOwnParticipantMenuActions(
    QMenu* menu, const CommunicationSession* session) const {
    OVRA_ASSERT_RETURN(session);
    if (conferenceControl()) {
        if (session->getMeetMeConferenceStarted()) {
            if (session->getMeetMeConferenceLocked())
                addEntry(menu, tr("Unlock Audio Conference"),
                         &ParticipantMenuActions::unlockConferenceTriggered);
            else
                addEntry(menu, tr("Lock Audio Conference"),
                         &ParticipantMenuActions::lockConferenceTriggered);
            menu->addSeparator();
        }
        const Participants others = everyoneButMe();
        if (!others.isEmpty()) {
            addGroupCallActions(menu, others);
            menu->addSeparator();
            addDismissAction(session, menu, true);
            menu->addSeparator();
        }
    }
    if (!session->isMyRoomSession()) return;
    addEntry(menu, tr("Copy My Room Invitation"), &ParticipantMenuActions::copyInvitationTriggered);
    QAction* email = addEntry(menu, tr("Email My Room Invitation"),
                              &ParticipantMenuActions::emailInvitationTriggered);
    Providers::MenuActionProvider* provider = Utils::applicationMenuActionProvider();
    if (!provider) return;
    const auto* mail =
        qobject_cast<const Corlen::Actions::EmailEnabler*>(provider->getDefaultEmailAppEnabler());
    email->setEnabled(mail && mail->isDefaultMailAppSet());
    if (m_Manager && m_Manager->guestHandler() && m_Manager->myroomController()) {
        menu->addSeparator();
        for (Providers::MenuActionId id :
             {Providers::MenuCopyGuestJoinLink, Providers::MenuResetGuestJoinLink})
            if (QAction* action = provider->getAction(id)) menu->addAction(action);
    }
    const Config* config =
        m_ContactActionsProvider ? m_ContactActionsProvider->getConfig() : nullptr;
    const auto on = [config](Config::Attribute attribute) {
        return config && config->getValue(attribute).toBool();
    };
    if (on(Config::CallHandlingEnabled1) && !on(Config::SuppressConfigureMyRoom) &&
        !on(Config::SkipOtherCallTest)) {
        menu->addSeparator();
        QAction* configure = menu->addAction(tr("Configure My Room"));
        QAction* preferences = provider->getAction(Providers::MenuPreferences);
        connect(configure, &QAction::triggered, preferences,
                [preferences] { Utils::Settings::triggerMyRoomPreferences(preferences); });
    }
}

void ParticipantMenuActions::setParticipantIdsInActionProperty(QObject* action,
                                                               Participants participants) const {
    QList<int> ids;
    for (const Participant* participant : participants)
        if (participant) ids << participant->getId();
    action->setProperty(kParticipantIds, QVariant::fromValue(ids));
}

ParticipantMenuActions::Participants ParticipantMenuActions::getParticipantIdsFromProperty(
    const QObject* action) const {
    if (!action || !m_Participants) return {};
    return m_Participants->getParticipants(action->property(kParticipantIds).value<QList<int>>());
}

ParticipantMenuActions::Participants ParticipantMenuActions::everyoneButMe() const {
    return m_Participants ? m_Participants->getParticipantsExcludeSelf() : Participants();
}

void ParticipantMenuActions::muteParticipant(QVariant participant) {
    auto* target = qobject_cast<Participant*>(participant.value<QObject*>());
    if (m_MeetMe) m_MeetMe->muteParticipant(target);
}

void ParticipantMenuActions::muteTriggered() {
    const Participants selected = getParticipantIdsFromProperty(sender());
    if (!m_MeetMe) return;
    // The decision: nothing goes out without a participant.
    OVRA_ASSERT_RETURN(!selected.isEmpty());
    m_MeetMe->muteParticipant(selected.first());
}

void ParticipantMenuActions::setAllMuted(bool unmute) {
    if (m_MeetMe) m_MeetMe->setParticipantsMute(everyoneButMe(), unmute);
}

void ParticipantMenuActions::muteAllTriggered() {
    setAllMuted(false);
}

void ParticipantMenuActions::unmuteAllTriggered() {
    setAllMuted(true);
}

void ParticipantMenuActions::participantMuteChanged() {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    const Participants selected = getParticipantIdsFromProperty(action);
    if (selected.isEmpty()) return;
    const bool muted =
        selected.first()->getParticipantCallState() & CommsSessionParticipant::CallMuted;
    const QString text = muted ? tr("Unmute") : tr("Mute");
    // Setting the text emits changed() again; the same text ends it.
    if (action->text() != text) action->setText(text);
}

void ParticipantMenuActions::lockConferenceTriggered() {
    if (m_MeetMe) m_MeetMe->lockConference(true);
}

void ParticipantMenuActions::unlockConferenceTriggered() {
    if (m_MeetMe) m_MeetMe->lockConference(false);
}

void ParticipantMenuActions::dismissTriggered() {
    const QObject* action = sender();
    if (!action) return;
    const Participants participants = action->property(kDismissAll).toBool()
                                          ? everyoneButMe()
                                          : getParticipantIdsFromProperty(action);
    dismissParticipants(participants, action->property(kRoomJid).toString(),
                        action->property(kMeshtide).value<QObject*>());
}

void ParticipantMenuActions::dismissAllTriggered(QString roomJid, QObject* meshtide) {
    dismissParticipants(everyoneButMe(), roomJid, meshtide);
}

void ParticipantMenuActions::dismissParticipants(const Participants& participants,
                                                 const QString& roomJid, QObject* meshtide) {
    auto* share = qobject_cast<Corlen::Meshtide::MeshtideBase*>(meshtide);
    if (share && !share->canRemoveParticipants()) share = nullptr;
    if (m_MeetMe) m_MeetMe->dismiss(participants);
    // A call conference has no chat room to dismiss anybody from.
    if (roomJid.isEmpty()) return;
    for (Participant* participant : participants) {
        if (!m_Xmpp || participant->getChatAffiliation() == CommsSessionParticipant::Owner)
            continue;
        const Corlen::Contacts::IContact* contact = participant->getContact();
        if (!contact) {
            OVRA_ERROR << "Participant: " << participant << " in room " << roomJid
                       << " has no contact linked.";
            continue;
        }
        participant->setParticipantLeaveReason(CommsSessionParticipant::Dismissed);
        const QString userId = participant->getChatUserId().isEmpty()
                                   ? contact->getJid()
                                   : participant->getChatUserId();
        // The decision: no kick without a user id.
        OVRA_ASSERT_CONTINUE(!userId.isEmpty());
        m_Xmpp->kickParticipant(roomJid, userId);
        if (share) share->removeParticipant(contact->getJid());
    }
}

void ParticipantMenuActions::promoteTriggered() {
    handlePromoteAndDemote(sender(), true);
}

void ParticipantMenuActions::demoteTriggered() {
    handlePromoteAndDemote(sender(), false);
}

void ParticipantMenuActions::handlePromoteAndDemote(const QObject* action, bool promote) {
    const QString roomJid = action ? action->property(kRoomJid).toString() : QString();
    OVRA_ASSERT_RETURN(!roomJid.isEmpty());
    const Participants selected = getParticipantIdsFromProperty(action);
    const Corlen::Contacts::IContact* contact =
        selected.isEmpty() ? nullptr : selected.first()->getContact();
    const QString userId = contact ? contact->getJid() : QString();
    // The decision: no request without a user id.
    OVRA_ASSERT_RETURN(!userId.isEmpty());
    if (!m_Xmpp) return;
    if (promote)
        m_Xmpp->promoteParticipant(roomJid, userId);
    else
        m_Xmpp->demoteParticipant(roomJid, userId);
}

void ParticipantMenuActions::privateGroupChatTriggered() {
    QList<Corlen::Contacts::ContactPtr> contacts;
    for (const Participant* participant : getParticipantIdsFromProperty(sender()))
        if (Corlen::Contacts::IContact* contact = participant->getContact())
            contacts << Corlen::Contacts::ContactPtr(contact);
    OVRA_ASSERT_RETURN(!contacts.isEmpty());
    if (m_Manager && m_Manager->getCommsSessionController())
        m_Manager->getCommsSessionController()->createChat(contacts, true);
}

void ParticipantMenuActions::copyMyRoomInfoTriggered() {
    OVRA_ASSERT_RETURN(sender());
    const QString info = sender()->property("myroominfo").toString();
    if (!info.isEmpty()) Utils::MyRoomHelper::copyInfoToClipboard(info, QString());
}

Utils::MyRoomHelper* ParticipantMenuActions::myRoomHelper() {
    if (!m_MyRoomHelper) m_MyRoomHelper = new Utils::MyRoomHelper(m_Manager, this);
    return m_MyRoomHelper;
}

void ParticipantMenuActions::copyInvitationTriggered() {
    myRoomHelper()->copyInvitation();
}

void ParticipantMenuActions::emailInvitationTriggered() {
    myRoomHelper()->sendInvitation();
}

}  // namespace Actions
}  // namespace Utils
