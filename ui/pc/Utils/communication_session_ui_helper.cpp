/*
 * Builds the texts shown for a communication session from whatever the session, its chat, call and
 * share report at that moment. Titles enter through getFormCommunicationTitle, which splits into a
 * group path that ends in a chat-type text or a room name, and a one-to-one path that ends in the
 * feature-code check. Both forms of formParticipantList collect names and leave sorting and
 * joining to formParticipantListStr. Contact look-ups go through contactsManager, so without a
 * session or contact store they yield empty text. Two methods hand back no text:
 * composeTitleForExecutiveCall rewrites its argument in place, and setVideoRenderer changes the
 * call it is given.
 */
#include "ui/pc/Utils/communication_session_ui_helper.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>

#include "ovra/core/log.h"
#include "ovra/sip/uriheader.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/libqml/items/video_item.h"

OVRA_LOG_SOURCE("ui/pc/Utils/communication_session_ui_helper")

using Corlen::Contacts::IContact;
using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

namespace Utils {

namespace {

// A share state from which the status line speaks of sharing.
constexpr int kFirstSharingState = 8;

// The name a contact is listed by: the user's own name for it, else its name.
QString listedName(const IContact* contact) {
    const QString listName = contact->getListName();
    return listName.isEmpty() ? contact->getName() : listName;
}

// The length is passed along, so the bytes need no terminating zero. Each byte becomes one
// character, which suits plain user names but would split a multi-byte UTF-8 character.
QString asciiText(const Ovra::Bytes& bytes) {
    return QString::fromLatin1(bytes.Ptr(), static_cast<int>(bytes.Length()));
}

// Dereferences the call unchecked, so the caller tests it for null first.
bool isDeskPhoneCall(const CallBasePtr* call) {
    return call->getType() == CallBasePtr::TeqaCall ||
           call->getType() == CallBasePtr::TeqaConference;
}

}  // namespace

// The session manager is held as a plain pointer and must outlive this object. The enabler sits in
// a QPointer, which turns null when the enabler is deleted.
CommunicationSessionUiHelper::CommunicationSessionUiHelper(
    const Corlen::Sessions::SessionManagerBase* session,
    Corlen::Actions::CallServicesEnabler* callServices, QObject* parent)
    : QObject(parent), m_Session(session), m_CallServices(callServices) {}

Corlen::Actions::CallServicesEnabler* CommunicationSessionUiHelper::callServicesEnabler() const {
    return m_CallServices;
}

// The raw pointer keeps nothing alive, so methods fetch it anew for each text instead of storing
// it.
Corlen::Contacts::Contacts* CommunicationSessionUiHelper::contactsManager() const {
    return m_Session ? m_Session->contactsManager().data() : nullptr;
}

// The cast gives null both for null and for an object of another class, and the overload below
// turns null into an empty title.
QString CommunicationSessionUiHelper::getFormCommunicationTitle(QObject* commsSession) const {
    return getFormCommunicationTitle(qobject_cast<const CommunicationSession*>(commsSession));
}

QString CommunicationSessionUiHelper::getFormCommunicationTitle(
    const CommunicationSession* session) const {
    // The contact store is required even for titles that need no contact, such as a chat subject.
    if (!session || !contactsManager()) return QString();
    // The state is a set of bits; 0 means no chat, call, share or group, so there is nothing to
    // name.
    if (session->getState() == 0) return QString();
    const ChatInterface* chat = session->getChatInterface();
    // A broadcast takes the group path even when the session itself is not marked as a group.
    if (session->isGroup() || (chat && chat->isBroadcast())) return groupTitle(session, chat);
    return oneToOneTitle(session);
}

QString CommunicationSessionUiHelper::groupTitle(const CommunicationSession* session,
                                                 const ChatInterface* chat) const {
    // Tested before the chat type, so a personal room is never titled by its chat's type or
    // subject.
    if (session->isMyRoomSession()) return myRoomTitle(session, chat);
    QString title;
    if (chat) {
        switch (chat->getChatType()) {
        case ChatInterface::GroupMessage:
            title = titleWithParticipants(tr("Message (%1)"), tr("Message"), session);
            break;
        case ChatInterface::Broadcast:
            title = titleWithParticipants(tr("Broadcast (%1)"), tr("Broadcast"), session);
            break;
        case ChatInterface::ContactBroadcast:
            // This kind is named after the session's one contact, not after the participant list.
            if (const IContact* contact = session->getContact())
                title = tr("Broadcast (%1)").arg(contact->getName());
            else
                title = tr("Broadcast");
            break;
        default:
            title = chat->getSubject();
            break;
        }
    }
    // Reached with an empty title when the group has no chat at all or when its chat has no
    // subject.
    if (title.isEmpty()) title = tr("Group Communications");
    // Added after the fallback, so the owner of a room without a subject reads "Group
    // Communications (Owner)".
    if (chat && chat->isRoomOwner()) title += QLatin1Char(' ') + ownerText();
    return title;
}

QString CommunicationSessionUiHelper::myRoomTitle(const CommunicationSession* session,
                                                  const ChatInterface* chat) const {
    if (const IContact* contact = session->getContact()) {
        // Id 0 stands for the user, the same rule by which formParticipantList leaves the user
        // out.
        if (contact->getId() == 0) return tr("My Room") + QLatin1Char(' ') + ownerText();
        return tr("%1's Room").arg(contact->getName());
    }
    // Without a contact the room is named by the chat's contact name, then by the room address.
    // With neither, the title stays empty rather than becoming a bare "'s Room".
    QString owner = chat ? chat->getContactName() : QString();
    if (owner.isEmpty() && chat) owner = chat->getRoomJid();
    return owner.isEmpty() ? QString() : tr("%1's Room").arg(owner);
}

QString CommunicationSessionUiHelper::oneToOneTitle(const CommunicationSession* session) const {
    QString title;
    const CallBasePtr* call = session->getCall();
    // An incoming executive call is titled by the remote party in its SIP address instead of the
    // session's contact. If that gives no name, the contact is used after all.
    if (call && call->isExecutiveCall() && call->isIncoming()) title = remoteCallerName(call);
    if (title.isEmpty()) {
        if (const IContact* contact = session->getContact())
            title = session->getHasAssociatedFirstCall()
                        ? tr("Transfer Call: %1").arg(contact->getName())
                        : contact->getTitleText();
    }
    // Runs last, because the title found so far may be a dialled feature code rather than a name.
    return featureCodeTitle(title);
}

QString CommunicationSessionUiHelper::remoteCallerName(const CallBasePtr* call) {
    const Ovra::Sip::UriPtr* remote = call ? call->getRemoteUri().Raw() : nullptr;
    if (!remote) return QString();
    // Only a null display name gives way to the user name. An empty result sends oneToOneTitle
    // back to the session's contact.
    return BTQS(remote->DisplayName().isNull() ? remote->Username() : remote->DisplayName());
}

QString CommunicationSessionUiHelper::featureCodeTitle(const QString& title) const {
    // The empty test matters for the comparisons below: a code that is not set up and reads as
    // empty would otherwise match an empty title.
    if (title.isEmpty() || !m_CallServices) return title;
    if (title == m_CallServices->getRetrieveCallParkCode()) return tr("Retrieve Parked Call");
    if (title == m_CallServices->getCallPullCode()) return tr("Pull Call");
    return title;
}

// With the names "Ann" and "Bob", "Message (%1)" becomes "Message (Ann & Bob)"; with no names the
// bare text is returned, without empty brackets.
QString CommunicationSessionUiHelper::titleWithParticipants(
    const QString& withNames, const QString& bare, const CommunicationSession* session) const {
    const QString names = formParticipantList(session->getParticipants());
    return names.isEmpty() ? bare : withNames.arg(names);
}

QString CommunicationSessionUiHelper::ownerText() const { return tr("(Owner)"); }

// Tries share, call and chat in that order. Each later step runs only while the text is still
// empty, so a share hides the call and a call hides the last message.
QString CommunicationSessionUiHelper::getCommunicationStatusTip(QObject* commsSession) const {
    const auto* session = qobject_cast<const CommunicationSession*>(commsSession);
    if (!session) return QString();
    const unsigned int state = session->getState();
    QString text;
    if (state & CommunicationSession::Meshtide) {
        const auto* share = qobject_cast<const Corlen::Meshtide::MeshtideBase*>(session->getMeshtide());
        // A share below this state sets no text: at state 7 during a call, the line reads "Call".
        if (share && share->getState() >= kFirstSharingState)
            text = share->isFloorHolder() ? tr("Sharing Desktop") : tr("Viewing Share");
    }
    if (text.isEmpty() && (state & CommunicationSession::Call)) {
        if (const CallBasePtr* call = session->getCall())
            text = isDeskPhoneCall(call) ? tr("Call from phone") : tr("Call");
    }
    if (text.isEmpty() && (state & CommunicationSession::Chat)) {
        const ChatInterface* chat = session->getChatInterface();
        if (const Corlen::Models::ChatModel* model = chat ? chat->getChatModel() : nullptr) {
            const QString message = model->getLastMessage();
            // Messages carrying share tags are control text between clients, so they leave the
            // line empty. For the others, simplified() turns line breaks and runs of spaces into
            // single spaces.
            if (!Corlen::Meshtide::MeshtideControllerBase::containsShareTags(message))
                text = message.simplified();
        }
    }
    return text;
}

// A call being resumed still reads "On Hold". A value not listed here, including one that is no
// call state, reads "Disconnected".
QString CommunicationSessionUiHelper::getCallStateText(int callState) const {
    switch (callState) {
    case CallBasePtr::Calling:
    case CallBasePtr::Ringing:
        return tr("Calling");
    case CallBasePtr::Incoming:
    case CallBasePtr::IncomingWaiting:
        return tr("Incoming Call");
    case CallBasePtr::Active:
    case CallBasePtr::Established:
        return tr("Call Active");
    case CallBasePtr::HeldLocal:
    case CallBasePtr::HeldRemote:
    case CallBasePtr::HeldBoth:
    case CallBasePtr::Resuming:
        return tr("On Hold");
    default:
        return tr("Disconnected");
    }
}

QString CommunicationSessionUiHelper::getDisplayNameFromJid(QString jid) const {
    Corlen::Contacts::Contacts* contacts = contactsManager();
    if (!contacts) return QString();
    const Corlen::Contacts::ContactPtr contact = contacts->getContactByJid(jid);
    if (!contact) return QString();
    const QString displayName = contact->getDisplayName();
    return displayName.isEmpty() ? contact->getName() : displayName;
}

// Although const, this may write to a contact: a temporary one with no name for the address is
// given the address as its temporary name. Only id 0 is left out, so contacts with a negative id
// are still listed.
QString CommunicationSessionUiHelper::formParticipantList(QStringList participantJids) const {
    Corlen::Contacts::Contacts* contacts = contactsManager();
    if (!contacts) return QString();
    QStringList names;
    for (const QString& address : participantJids) {
        const Corlen::Contacts::ContactPtr contact =
            contacts->getContactByAddress(address, true, Corlen::Contacts::Properties::None);
        if (!contact) continue;
        if (contact->isTemporary() && contact->getTemporaryName(address).isEmpty())
            contact->setTemporaryName(address, address);
        if (contact->getId() != 0) names << listedName(contact.data());
    }
    return formParticipantListStr(names);
}

QString CommunicationSessionUiHelper::formParticipantList(
    Corlen::Models::CommsSessionParticipants* participants) const {
    if (!participants) return QString();
    QStringList names;
    for (const Corlen::Data::CommsSessionParticipant* participant : participants->getParticipants()) {
        // Here the participant itself tells whether it is the user, so no id is compared.
        // Participants without a contact are passed over.
        if (participant->isOwnParticipant()) continue;
        if (const IContact* contact = participant->getContact()) names << listedName(contact);
    }
    return formParticipantListStr(names);
}

QString CommunicationSessionUiHelper::formParticipantListStr(QStringList names) const {
    if (names.isEmpty()) return QString();
    // Plain QString order is case-sensitive: "Zoe" comes before "adam".
    std::sort(names.begin(), names.end());
    // The last name is taken off before joining. With one name nothing is left to join, so no " &
    // " is added; "Cy", "Ann", "Bob" becomes "Ann, Bob" and then "Ann, Bob & Cy".
    const QString last = names.takeLast();
    QString joined = names.join(tr(", "));
    if (!joined.isEmpty()) joined += tr(" & ");
    return joined + last;
}

// Each early return leaves the title as it came. For an incoming call titled "Ann" from user 1001
// to executive Bob, name mode "Originator" gives "Ann (1001) is calling for Bob" and another name
// mode gives "Ann (1001)". With number mode "Executive" the bracketed number is dropped from both.
void CommunicationSessionUiHelper::composeTitleForExecutiveCall(QString& title,
                                                                CallBasePtr* call) const {
    const Corlen::Controllers::ExecutiveHandler* handler =
        m_Session ? m_Session->getExecutiveHandler() : nullptr;
    if (!handler || !call) return;
    // An outgoing call ends here whether or not the executive is known; the rest reads the
    // addresses of an incoming call.
    if (!call->isIncoming()) {
        if (const Corlen::Contacts::ContactPtr executive = handler->getExecutiveCallContact())
            title = tr("%1 on behalf of %2").arg(title, executive->getName());
        return;
    }
    const Ovra::Sip::UriPtr* executiveUri = call->getExecutiveUri().Raw();
    Corlen::Contacts::Contacts* contacts = contactsManager();
    if (!executiveUri || !contacts) return;
    // The executive is found by the user part of its address alone, and its contact id then
    // selects the name and number modes.
    const Corlen::Contacts::ContactPtr executive = contacts->getContactByAddress(
        asciiText(executiveUri->Username()), false, Corlen::Contacts::Properties::None);
    if (!executive) return;
    const bool originatorNamed =
        handler->getNameMode(executive->getId()) == QLatin1String("Originator");
    const bool executiveNumber =
        handler->getNumberMode(executive->getId()) == QLatin1String("Executive");
    const Ovra::Sip::UriPtr* remote = call->getRemoteUri().Raw();
    const QString callerSuffix =
        executiveNumber ? QString()
                        : QStringLiteral(" (%1)").arg(remote ? asciiText(remote->Username())
                                                             : QString());
    if (originatorNamed)
        title = tr("%1%2 is calling for %3").arg(title, callerSuffix, executive->getName());
    else
        title += callerSuffix;
}

void CommunicationSessionUiHelper::setVideoRenderer(bool local, QQuickItem* item,
                                                    QObject* call) const {
    auto* target = qobject_cast<CallBasePtr*>(call);
    if (!target) return;
    OVRA_DEBUG << (local ? "local" : "remote") << " item: " << static_cast<const void*>(item);
    // Stays invalid unless the item is a video item, and an invalid value is what clears the
    // call's renderer.
    QVariant renderer;
    if (const auto* video = qobject_cast<const QML::VideoItem*>(item))
        renderer = QVariant::fromValue<QObject*>(video->getRenderer());
    if (local)
        target->setLocalRenderer(renderer);
    else
        target->setRemoteRenderer(renderer);
}

}  // namespace Utils
