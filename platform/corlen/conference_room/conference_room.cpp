/*
 * Runs the one current meeting of a room and the call inside it, and signals each change to the
 * screen. A join or voice call builds a session with its call already attached, then makes it
 * current through setCurrentSession(). The call controls reach the call through that session and
 * do nothing when there is none. Ending the call closes a two-party session but leaves a group
 * session current. Ringing calls are held apart from the meeting, so answering or declining one
 * does not touch the session.
 */
#include "platform/corlen/conference_room/conference_room.h"

#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"

namespace Corlen {
namespace Controllers {

namespace {

// The one model kind the recent rooms are shown through.
constexpr int kRecentRoomsModel = 0;

// The meeting's call: the meeting controller runs it (its ends, its video);
// no call service stands behind it to answer, hold, transfer or send tones to.
class MeetingCall final : public MediaEngine::CallBasePtr {
public:
    using CallBasePtr::CallBasePtr;
    using CallBasePtr::close;
    void toggleHold() override {}
    // Declaring this overload hides the base's other close() overloads, which is why the
    // using-declaration above brings them back.
    void close(int) override {}
    void accept() override {}
    void acceptAudioOnly() override {}
    void decline() override {}
    void sendDTMF(int) override {}
    void transfer(const QString&) override {}
    void pushToExecutive() override {}
    void confirmCall() override {}
};

// Builds the call and attaches it to the session, replacing whatever call pointer the session
// held, so callers check for an existing call first or pass a new session. The type is set before
// isVideo() is asked.
MediaEngine::CallBasePtr* newCall(CommunicationSession* session, MediaEngine::CallBasePtr::CallType type) {
    auto* call = new MeetingCall(session);
    call->setType(type);
    call->setCallState(MediaEngine::CallBasePtr::Active);
    if (call->isVideo()) call->setVideoState(MediaEngine::CallBasePtr::Active);
    session->setCall(call);
    session->setCallActive(true);
    return call;
}

}  // namespace

ConferenceRoomCommsSessionController::ConferenceRoomCommsSessionController(QObject* parent)
    : CommsSessionController(parent), m_RecentRooms(new Contacts::ContactsImpl(nullptr, this)) {}

ConferenceRoomCommsSessionController::~ConferenceRoomCommsSessionController() = default;

QObject* ConferenceRoomCommsSessionController::currentSessionObject() const { return m_Current; }

void ConferenceRoomCommsSessionController::closeCurrentSession() {
    // Kept aside because the next step clears m_Current. Listeners to sessionActiveChanged()
    // therefore see no meeting, while the old session is still there to be deleted afterwards.
    CommunicationSession* ending = m_Current;
    setCurrentSession(nullptr);
    // Meetings this controller started are its own to end.
    if (ending && ending->parent() == this) ending->deleteLater();
}

// Only swaps the pointer and signals; the session replaced is neither closed nor deleted here.
void ConferenceRoomCommsSessionController::setCurrentSession(CommunicationSession* session) {
    if (session == m_Current) return;
    m_Current = session;
    emit sessionActiveChanged();
}

void ConferenceRoomCommsSessionController::ring(const QString& name, const QString& number) {
    // A second ring replaces the first. Deleting null does nothing, so the first ring needs no
    // check, and listeners get one signal for the swap.
    delete m_Incoming.data();
    m_Incoming = new ConferenceRoomIncomingCall(name, number, this);
    emit incomingCallChanged();
}

void ConferenceRoomCommsSessionController::setDismissedBy(const QString& name) {
    // Signals even when the name is unchanged, unlike the setters below.
    m_DismissedBy = name;
    emit dismissedChanged();
}

void ConferenceRoomCommsSessionController::endIncoming() {
    if (!m_Incoming) return;
    m_Incoming->deleteLater();
    m_Incoming = nullptr;
    emit incomingCallChanged();
}

bool ConferenceRoomCommsSessionController::callWithVideo() const {
    return m_Helper && m_Helper->callWithVideo();
}

void ConferenceRoomCommsSessionController::setConferenceRoomHelper(ConferenceRoomHelper* helper) {
    // Without this the old helper would go on signalling through this controller, and setting the
    // same helper twice would connect it twice.
    if (m_Helper) disconnect(m_Helper, nullptr, this, nullptr);
    m_Helper = helper;
    if (helper)
        connect(helper, &ConferenceRoomHelper::callWithVideoChanged, this,
                &ConferenceRoomCommsSessionController::callWithVideoChanged);
    // Sent even without a helper, since callWithVideo() then falls back to false.
    emit callWithVideoChanged();
}

QAbstractItemModel* ConferenceRoomCommsSessionController::recentRooms() const {
    return m_RecentRooms->getModel(kRecentRoomsModel);
}

void ConferenceRoomCommsSessionController::addRecentRoom(Contacts::IContact* contact) {
    m_RecentRooms->addContact(contact, true, false);
}

void ConferenceRoomCommsSessionController::setConferenceId(const QString& id) {
    if (id == m_ConferenceId) return;
    m_ConferenceId = id;
    emit conferenceIdChanged();
}

void ConferenceRoomCommsSessionController::setSharerName(const QString& name) {
    if (name == m_SharerName) return;
    m_SharerName = name;
    emit sharerNameChanged();
}

void ConferenceRoomCommsSessionController::setIdleEndRequested(bool requested) {
    if (requested == m_IdleEnd) return;
    m_IdleEnd = requested;
    emit idleEndRequestedChanged();
}

void ConferenceRoomCommsSessionController::joinRoom(QObject* object) {
    auto* contact = qobject_cast<Contacts::IContact*>(object);
    if (!contact) return;
    // Tested before the refused rooms, so a contact without an address is reported as error 2, not
    // 1. Either failure leaves the current meeting as it was.
    if (contact->getJid().isEmpty()) {
        emit joinRoomFailed(contact, contact->getDisplayName(), ContactInformationUnavailable);
        return;
    }
    if (m_UnavailableRooms.contains(contact->getJid())) {
        emit joinRoomFailed(contact, contact->getDisplayName(), RoomUnavailable);
        return;
    }
    // The parent marks the session as this controller's own, which closeCurrentSession() checks
    // before deleting it.
    auto* room = new CommunicationSession(this);
    room->setGroup(true);
    room->setMyRoomSession(true);
    room->setState(CommunicationSession::Call | CommunicationSession::Group);
    room->setContact(contact);
    newCall(room, callWithVideo() ? MediaEngine::CallBasePtr::VideoConference
                                  : MediaEngine::CallBasePtr::AudioConference);
    // Comes last so that listeners find the contact and call already in place.
    setCurrentSession(room);
}

// Checks neither the address nor the refused rooms, so it can still be used after joinRoom() has
// failed for the same contact.
void ConferenceRoomCommsSessionController::makeVoiceCall(QObject* object) {
    auto* contact = qobject_cast<Contacts::IContact*>(object);
    if (!contact) return;
    auto* call = new CommunicationSession(this);
    call->setState(CommunicationSession::Call);
    call->setContact(contact);
    newCall(call, MediaEngine::CallBasePtr::AudioCall);
    setCurrentSession(call);
}

MediaEngine::CallBasePtr* ConferenceRoomCommsSessionController::currentCall() const {
    return m_Current ? m_Current->getCall() : nullptr;
}

void ConferenceRoomCommsSessionController::addCall() {
    // A call already running is left alone: addVideoCall() does not turn an audio call into a
    // video one, addVideo() switches its video on.
    if (m_Current && !currentCall())
        newCall(m_Current, m_Current->isGroup() ? MediaEngine::CallBasePtr::AudioConference
                                                : MediaEngine::CallBasePtr::AudioCall);
}

void ConferenceRoomCommsSessionController::addVideoCall() {
    if (m_Current && !currentCall())
        newCall(m_Current, m_Current->isGroup() ? MediaEngine::CallBasePtr::VideoConference
                                                : MediaEngine::CallBasePtr::VideoCall);
}

void ConferenceRoomCommsSessionController::endCall() {
    MediaEngine::CallBasePtr* call = currentCall();
    if (!call) return;
    call->close();
    m_Current->setCall(nullptr);
    m_Current->setCallActive(false);
    // Only a call parented to the session is deleted, after the session has let go of it; one with
    // another parent is left to its owner.
    if (call->parent() == m_Current) call->deleteLater();
    // A two-party meeting is its call.
    if (!m_Current->isGroup()) closeCurrentSession();
}

void ConferenceRoomCommsSessionController::addVideo() {
    if (MediaEngine::CallBasePtr* call = currentCall()) call->setVideoState(MediaEngine::CallBasePtr::Active);
}

void ConferenceRoomCommsSessionController::endVideo() {
    // Changes the video state only; the call itself stays attached and active.
    if (MediaEngine::CallBasePtr* call = currentCall()) call->setVideoState(MediaEngine::CallBasePtr::NotInCall);
}

void ConferenceRoomCommsSessionController::cancelIdleEnd() {
    setIdleEndRequested(false);
}

}  // namespace Controllers
}  // namespace Corlen
