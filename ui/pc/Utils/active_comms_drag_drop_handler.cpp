/*
 * Carries a drag and drop through as a comma-separated string of ids, from the first check to the
 * final action. mergeSelections() builds the string, checkDropAllowed() judges it against the
 * target session, and handleDropOnActiveComm() acts on it. A lone item passes through
 * askUserToTransferOrAdd(), which works out the possible offers and opens a question whose buttons
 * remember the ids. The button slots for transfer and for a new conference look the sessions up
 * again from those ids, since a session may have ended while the question was open.
 */
#include "ui/pc/Utils/active_comms_drag_drop_handler.h"

#include <QPushButton>
#include <QSignalMapper>
#include <QStringList>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/delayed_add_participant.h"
#include "ui/pc/Utils/dropped_sessions.h"

OVRA_LOG_SOURCE("ui/pc/Utils/active_comms_drag_drop_handler")

namespace Utils {

using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

namespace {

const QChar kSeparator = QLatin1Char(',');

bool hasCall(const CommunicationSession* session) { return session->getCall() != nullptr; }

// Both desk-phone types count as one kind, so a TeqaCall and a TeqaConference match each other in
// callTypeMatched().
bool isDeskPhoneType(unsigned int type) {
    return type == CallBasePtr::TeqaCall || type == CallBasePtr::TeqaConference;
}

}  // namespace

// A null manager is tolerated: the controller and the contacts then stay null, and the methods
// that use them test for that. The helper is kept as a plain pointer and is not owned, so it has
// to outlive this object.
ActiveCommsDragDropHandler::ActiveCommsDragDropHandler(
    Corlen::Sessions::SessionManagerBase* manager, bool dropTransfer,
    Utils::CommunicationSessionUiHelper* helper, QObject* parent)
    : QObject(parent),
      m_CommsSessionController(manager ? manager->getCommsSessionController() : nullptr),
      m_ContactsManager(manager ? manager->contactsManager()
                                : Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>()),
      m_SessionTexts(helper),
      m_DropTransfer(dropTransfer) {}

// An empty side adds no separator. This matters because draggedItemType() takes any comma as a
// sign of several items: "12" with "" stays "12", while "12" with "34" gives "12,34".
QString ActiveCommsDragDropHandler::mergeSelections(QString actives, QString contacts) {
    if (contacts.isEmpty()) return actives;
    if (actives.isEmpty()) return contacts;
    return actives + kSeparator + contacts;
}

// The separator alone decides between one and several: "12" gives 1 or 2, "12,34" gives 3 or 4. An
// empty string would count as one item, so checkDropAllowed() rejects it beforehand.
int ActiveCommsDragDropHandler::draggedItemType(const QString& ids, bool containsContacts) {
    if (ids.contains(kSeparator)) return containsContacts ? 4 : 3;
    return containsContacts ? 2 : 1;
}

CommunicationSession* ActiveCommsDragDropHandler::getSessionByContact(const QString& id) const {
    return sessionOfContactId(m_CommsSessionController, id);
}

bool ActiveCommsDragDropHandler::callTypeMatched(unsigned int a, unsigned int b) {
    return isDeskPhoneType(a) == isDeskPhoneType(b);
}

bool ActiveCommsDragDropHandler::notInCall(CallBasePtr::CallState state) {
    return state != CallBasePtr::Active && state != CallBasePtr::HeldLocal;
}

// The target's state is a bit mask, so a session with both call and chat demands a call URI and a
// JID from each contact found. Ids that match no contact are skipped and do not block the drop.
bool ActiveCommsDragDropHandler::contactsHaveUriOrJidToAdd(CommunicationSession* session,
                                                           const QString& ids) const {
    if (!session || !m_ContactsManager) return false;
    const unsigned int media = session->getState();
    for (const QString& id : ids.split(kSeparator)) {
        const IContact* contact = m_ContactsManager->getContactById(id.toInt());
        if (!contact) continue;
        if ((media & CommunicationSession::Call) && contact->getCallUri().isEmpty()) return false;
        if ((media & CommunicationSession::Chat) && contact->getJid().isEmpty()) return false;
    }
    return true;
}

// Judges one communication dropped on another. Both must share a medium, and then the room and
// call-state rules can still refuse the pair.
bool ActiveCommsDragDropHandler::singleDropAllowed(CommunicationSession* target,
                                                   const QString& id) const {
    CommunicationSession* dragged = getSessionByContact(id);
    // Dropping a session on itself is refused here, as is an id without a session.
    if (!dragged || dragged == target) return false;

    bool kindsMatch = false;
    // Two active chats match whatever their calls are. Without that, both sides need a call of the
    // same kind; a chat-only session dropped on a call-only one leaves kindsMatch false.
    if (dragged->chatActive() && target->chatActive())
        kindsMatch = true;
    else if (hasCall(dragged) && hasCall(target))
        kindsMatch = callTypeMatched(dragged->getCall()->getType(), target->getCall()->getType());

    // Taken together, these four tests accept a MyRoom target only if it is the user's own, has a
    // call, and the dragged session is not a MyRoom itself. A dragged MyRoom needs a call too.
    if (target->isMyRoomSession() && !hasCall(target)) return false;
    if (dragged->isMyRoomSession() && !hasCall(dragged)) return false;
    if (dragged->isMyRoomSession() && target->isOwnMyRoomSession()) return false;
    if (target->isMyRoomSession() && !target->isOwnMyRoomSession()) return false;
    // The dragged call must be active or locally held. The target's call may be in another state,
    // provided the target allows inviting.
    if (hasCall(dragged) && notInCall(dragged->getCall()->getCallState())) return false;
    if (hasCall(target) && notInCall(target->getCall()->getCallState()) &&
        !target->isAllowedToInvite())
        return false;
    return kindsMatch;
}

bool ActiveCommsDragDropHandler::checkDropAllowed(CommunicationSession* session, QString ids,
                                                  bool containsContacts) {
    if (!session || ids.isEmpty()) return false;
    // One communication is judged by comparing the two sessions. Types 2, 3 and 4 can only be
    // added, so there the right to invite and the contacts' addresses decide.
    if (draggedItemType(ids, containsContacts) == 1) return singleDropAllowed(session, ids);
    return session->isAllowedToInvite() && contactsHaveUriOrJidToAdd(session, ids);
}

void ActiveCommsDragDropHandler::handleDropOnActiveComm(CommunicationSession* session, QString ids,
                                                        bool containsContacts) {
    if (!session) return;
    // The drop setting is inverted on its way down: m_DropTransfer true arrives as noTransfer
    // false, which leaves a transfer possible. Several items never reach the transfer question.
    if (ids.contains(kSeparator))
        addParticipantsToSession(session, ids, containsContacts);
    else
        askUserToTransferOrAdd(session, ids, !m_DropTransfer);
}

void ActiveCommsDragDropHandler::addParticipantsToSession(CommunicationSession* session,
                                                          const QString& ids,
                                                          bool containsContacts) {
    if (!session) return;
    // Chats are closed only when the selection holds communications alone; with contacts in it,
    // existing chats stay open. Calls of the dragged sessions are not ended here.
    if (!containsContacts) {
        // The dragged chats continue in the target.
        for (const QString& id : ids.split(kSeparator)) {
            CommunicationSession* dragged = getSessionByContact(id);
            if (dragged && dragged->chatActive()) dragged->closeChat();
        }
    }
    session->addParticipants(ids, QString());
}

void ActiveCommsDragDropHandler::askUserToTransferOrAdd(CommunicationSession* session,
                                                        const QString& id, bool noTransfer) {
    if (!session || !m_ContactsManager) return;
    const IContact* targetContact = session->getContact();
    // The target's contact id comes first and the dragged id second, as the button slots expect:
    // target 7 and dragged 12 give "7,12".
    const QString ids =
        (targetContact ? QString::number(targetContact->getId()) : QString()) + kSeparator + id;

    // Null when a contact without a session was dropped; the contact list then supplies the name,
    // and only adding can be offered.
    CommunicationSession* dragged = getSessionByContact(id);
    // A dragged call's party may be no listed contact (a caller, a typed
    // number): the session knows it.
    const IContact* draggedContact =
        dragged && dragged->getContact() ? dragged->getContact() : m_ContactsManager->getContactById(id.toInt());
    if (!draggedContact) return;

    // A transfer needs a call on both sides, since it joins the party of one call to that of the
    // other.
    bool transfer = dragged && hasCall(dragged) && !noTransfer && hasCall(session);
    bool draggedMyRoom = dragged && dragged->isMyRoomSession();
    const QString draggedName =
        draggedMyRoom ? sessionPartyName(m_SessionTexts, dragged) : draggedContact->getDisplayName();

    bool adding = session->isAllowedToInvite() && !draggedMyRoom;
    QString targetName;
    // A MyRoom target can be offered a transfer but no adding. Any other group offers adding, and
    // a transfer only if the user is not the session's owner.
    if (session->isMyRoomSession() || session->isGroup()) {
        adding = !session->isMyRoomSession();
        transfer = transfer && (!session->isSessionOwner() || session->isMyRoomSession());
        targetName = m_SessionTexts ? m_SessionTexts->getFormCommunicationTitle(session) : QString();
    } else {
        targetName = targetContact ? targetContact->getDisplayName() : QString();
    }

    // If neither choice remains, the drop ends without a question.
    if (transfer || adding)
        createTransferOrConferenceDialog(session, dragged, draggedName, targetName, ids, adding,
                                         transfer);
}

void ActiveCommsDragDropHandler::createTransferOrConferenceDialog(
    CommunicationSession* target, CommunicationSession* other, const QString& name1,
    const QString& name2, const QString& ids, bool conference, bool transfer) {
    if (!target) return;
    // The wording speaks of chat only if neither side has an active call; a missing other session
    // counts as having none.
    const bool chatMode = !target->callActive() && (!other || !other->callActive());
    const bool group = target->isGroup();

    QString title;
    QString text;
    if (conference && transfer) {
        title = tr("Transfer or Conference");
        text = tr("Do you want to transfer %1 to %2 or start a conference?").arg(name1, name2);
    } else if (conference) {
        title = chatMode ? tr("Chat room") : tr("Conference");
        if (group)
            text = tr("Add %1 to %2?").arg(name1, chatMode ? tr("chat room") : tr("conference call"));
        else
            text = tr("Do you want to %1?")
                       .arg(chatMode ? tr("create a chat room") : tr("start a conference call"));
    } else {
        // Reached for a transfer alone, because the caller opens the dialog only with at least one
        // of the two flags set.
        title = tr("Transfer");
        text = tr("Do you want to transfer %1 to %2?").arg(name1, name2);
    }

    Dialogs::MessageWindow* question = Dialogs::MessageWindow::asynch_question(
        title, text, false, QDialogButtonBox::Cancel, false, false, nullptr);
    // When either call closes, the question closes with it, as its offer would refer to a call
    // that is gone.
    if (hasCall(target))
        PONDREL_CONNECT_CHECK(
            3, connect(target->getCall(), SIGNAL(closed()), question, SLOT(close())));
    if (other && hasCall(other))
        PONDREL_CONNECT_CHECK(
            3, connect(other->getCall(), SIGNAL(closed()), question, SLOT(close())));

    if (transfer)
        addMappedButton(question->addButton(tr("Transfer"), QDialogButtonBox::AcceptRole, false),
                        ids, SLOT(transferButtonClicked(const QString&)));

    if (conference) {
        QPushButton* add = question->addButton(chatMode ? tr("Chat") : tr("Conference"),
                                               QDialogButtonBox::NoRole, false);
        // A group target is remembered by a helper object rather than looked up by contact id on
        // the click. The helper belongs to this handler, not to the question, so the chain from
        // destroyed() through abort() and aborted() to deleteLater() is what frees it early.
        if (group) {
            // Added only when pressed; gone with the question.
            auto* delayed = new DelayedAddParticipant(this);
            delayed->setSession(target);
            delayed->setParticipants(ids);
            PONDREL_CONNECT_CHECK(3, connect(add, SIGNAL(clicked()), delayed,
                                             SLOT(addParticipants())));
            PONDREL_CONNECT_CHECK(3, connect(question, SIGNAL(destroyed()), delayed, SLOT(abort())));
            PONDREL_CONNECT_CHECK(3, connect(delayed, SIGNAL(aborted()), delayed,
                                             SLOT(deleteLater())));
        } else {
            addMappedButton(add, ids, SLOT(conferenceButtonClicked(const QString&)));
        }
    }
    question->setDefaultButton(QDialogButtonBox::Cancel);
}

// Lets a button's clicked() signal, which carries no ids, call a slot that needs them. The mapper
// is a child of the button and is deleted with it. The slot must be given through SLOT() and take
// a const QString&.
void ActiveCommsDragDropHandler::addMappedButton(QPushButton* button, const QString& ids,
                                                 const char* slot) {
    auto* mapper = new QSignalMapper(button);
    mapper->setMapping(button, ids);
    PONDREL_CONNECT_CHECK(3, connect(button, SIGNAL(clicked()), mapper, SLOT(map())));
    PONDREL_CONNECT_CHECK(4, connect(mapper, SIGNAL(mappedString(const QString&)), this, slot));
}

// With "7,12" the session of 7 is the target and that of 12 is transferred. If either has ended
// since the question opened, its lookup gives null and nothing happens.
void ActiveCommsDragDropHandler::transferButtonClicked(const QString& ids) {
    const QStringList parts = ids.split(kSeparator);
    if (parts.size() < 2) return;
    CommunicationSession* target = getSessionByContact(parts.at(0));
    CommunicationSession* dragged = getSessionByContact(parts.at(1));
    // The dragged call goes to the party of the target call.
    if (target && dragged && m_CommsSessionController)
        m_CommsSessionController->handleAction(Corlen::Actions::Action::Transfer, dragged, target);
}

void ActiveCommsDragDropHandler::conferenceButtonClicked(const QString& ids) {
    const QStringList parts = ids.split(kSeparator);
    if (parts.size() < 2) return;
    // Only the target must still have a session; the dragged id may be a plain contact. The string
    // is passed on whole, with the target's id still in front.
    if (CommunicationSession* target = getSessionByContact(parts.at(0)))
        target->addParticipants(ids, QString());
}

}  // namespace Utils
