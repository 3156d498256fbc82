#pragma once

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QString>
#include <QStringList>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/call_controller.h"

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Actions {
class Provider;
}
namespace Models {
class CommsSessionParticipants;
}
namespace Controllers {

class ChatInterface;

// One call, chat or conference of the signed-in session, an action source
// of the session kind. The communication windows complete what they read.
class CommunicationSession : public Corlen::Actions::Source {
    Q_OBJECT
    // What the session's QML reads.
    Q_PROPERTY(Corlen::MediaEngine::CallBasePtr* call READ getCall NOTIFY callChanged)
    Q_PROPERTY(QObject* chat READ getChat CONSTANT)
    Q_PROPERTY(QObject* contact READ getContactObject NOTIFY contactChanged)
    Q_PROPERTY(QObject* meshtide READ getMeshtide CONSTANT)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY isGroupChanged)
    Q_PROPERTY(bool isMyRoomSession READ isMyRoomSession CONSTANT)
    Q_PROPERTY(bool isOwnMyRoom READ isOwnMyRoomSession CONSTANT)
    Q_PROPERTY(bool chatActive READ chatActive WRITE setChatActive NOTIFY chatActiveChanged)
    Q_PROPERTY(bool isSessionOwner READ isSessionOwner NOTIFY sessionOwnerChanged)
    Q_PROPERTY(QObject* actionsProvider READ getActionsProviderObject NOTIFY actionsProviderChanged)
    Q_PROPERTY(bool allowedToInvite READ isAllowedToInvite NOTIFY allowedToInviteChanged)
    Q_PROPERTY(unsigned int state READ getState NOTIFY sessionStateChanged)
    // Whether the session's room has a conference number (its dial-in
    // details are shown).
    Q_PROPERTY(bool myRoomConfNumberDefined READ isMyRoomConfNumberDefined CONSTANT)
    // What the call views read besides.
    Q_PROPERTY(QObject* pyraHandler READ getPyraHandler NOTIFY pyraHandlerChanged)
    Q_PROPERTY(bool isYxelSession READ isYxelSession NOTIFY callViewDetailsChanged)
    Q_PROPERTY(bool callRecordingEnabled READ isCallRecordingEnabled NOTIFY callViewDetailsChanged)
    Q_PROPERTY(bool callSecurityClassificationsEnabled READ areCallSecurityClassificationsEnabled NOTIFY
                   callViewDetailsChanged)
    Q_PROPERTY(bool chatSecurityClassificationsEnabled READ areChatSecurityClassificationsEnabled NOTIFY
                   callViewDetailsChanged)
    Q_PROPERTY(QString chatSecurityClassification READ getChatSecurityClassification NOTIFY
                   callViewDetailsChanged)
    // A share invitation that came before the share's own object.
    Q_PROPERTY(bool orphanShareInvitation READ hasOrphanShareInvitation NOTIFY callViewDetailsChanged)
    // The consultation call of an attended transfer exists.
    Q_PROPERTY(bool hasAssociatedSecondCall READ getHasAssociatedSecondCall NOTIFY
                   hasAssociatedSecondCallChanged)
    Q_PROPERTY(QObject* callTransferAssociatedSession READ getCallTransferAssociatedSession NOTIFY
                   callTransferAssociatedSessionChanged)
public:
    // Which recording entries the session's calls offer.
    enum CallRecordMode {
        RecordNone = 0,
        RecordPauseResume = 1,
        RecordSingleEntry = 2,
        RecordStartStop = 3
    };
    Q_ENUM(CallRecordMode)
    // The media of the session, the bits of getState().
    enum SessionState { Chat = 1, Call = 2, Meshtide = 4, Group = 8 };
    Q_ENUM(SessionState)

    explicit CommunicationSession(QObject* parent = nullptr);
    // Announces aboutToBeDestroyed() while the session is still whole.
    ~CommunicationSession() override;

    bool callActive() const { return m_CallActive; }
    // Whether the session's call carries audio only (no video).
    bool isOnlyAudioCall() const;
    bool chatActive() const { return m_ChatActive; }
    // A call placed through the service platform's Teqa interface.
    bool teqaCallActive() const { return m_TeqaCallActive; }
    bool meshtideActive() const { return m_MeshtideActive; }
    // The session's call, or null.
    Corlen::MediaEngine::CallBasePtr* getCall() const { return m_Call; }
    // The other party of a one-to-one session.
    Corlen::Contacts::IContact* getContact() const;
    Corlen::Contacts::IContact* partyContact() const override { return getContact(); }
    QObject* getContactObject() const { return m_Contact; }
    // The session's actions, as its window offers them; null before the
    // window hands its provider in.
    Corlen::Actions::Provider* getActionsProvider() const;
    void setActionsProvider(Corlen::Actions::Provider* provider);
    QObject* getActionsProviderObject() const { return m_ActionsProvider; }
    bool isGroup() const { return m_Group; }
    // The session's web collaboration, a Corlen::Meshtide::MeshtideBase, or null.
    QObject* getMeshtide() const { return m_Meshtide; }
    // The chat and its interface, or null.
    QObject* getChat() const;
    Corlen::Controllers::ChatInterface* getChatInterface() const;
    // The session's participants, the user among them; owned by the session.
    Corlen::Models::CommsSessionParticipants* getParticipants() const { return m_Participants; }
    bool isMyRoomSession() const { return m_MyRoom; }
    // The user's own my room (not one the user joined).
    bool isOwnMyRoomSession() const { return m_OwnMyRoom; }
    bool isAllowedToInvite() const { return m_AllowedToInvite; }
    // Whether the user owns the session (a room or conference of the user's).
    bool isSessionOwner() const { return m_SessionOwner; }
    bool getHasAssociatedFirstCall() const { return m_AssociatedFirstCall; }
    // Whether the user, by that identity, may transfer the call.
    bool canTransferBySelf(const QString& ownIdentity) const;
    CallRecordMode getCallRecordMode() const { return m_RecordMode; }
    unsigned int getState() const { return m_State; }
    // Zero when the other session cannot join a conference with this one.
    int getConferencingOptions(const CommunicationSession* other, const QString& ownIdentity) const;
    bool canTransferWith(const CommunicationSession* other, const QString& ownIdentity) const;
    QString jid() const { return m_Jid; }
    QString uri() const { return m_Uri; }
    // The session's screen-share service, a Corlen::Controllers::PyraHandler, or null.
    QObject* getPyraHandler() const { return m_Pyra; }
    bool getMeetMeConferenceStarted() const { return m_MeetMeStarted; }
    bool getMeetMeConferenceLocked() const { return m_MeetMeLocked; }

    // Set by the services that carry the session (SIP, XMPP, the rooms).
    void setCallActive(bool active) { m_CallActive = active; }
    void setChatActive(bool active) {
        if (active == m_ChatActive) return;
        m_ChatActive = active;
        emit chatActiveChanged();
    }
    void setTeqaCallActive(bool active) { m_TeqaCallActive = active; }
    void setMeshtideActive(bool active) { m_MeshtideActive = active; }
    // The session then announces the call's state and video state changes.
    void setCall(Corlen::MediaEngine::CallBasePtr* call);
    void setContact(Corlen::Contacts::IContact* contact);
    // Any contact object: the remote party may be of another kind than
    // IContact (the windows then show no contact's details).
    void setContactObject(QObject* contact);
    void setGroup(bool group) {
        if (group == m_Group) return;
        m_Group = group;
        emit isGroupChanged();
    }
    void setMeshtide(QObject* meshtide) { m_Meshtide = meshtide; }
    void setChatInterface(Corlen::Controllers::ChatInterface* chat);
    void setMyRoomSession(bool myRoom) { m_MyRoom = myRoom; }
    void setOwnMyRoomSession(bool own) { m_OwnMyRoom = own; }
    void setAllowedToInvite(bool allowed) {
        if (allowed == m_AllowedToInvite) return;
        m_AllowedToInvite = allowed;
        emit allowedToInviteChanged();
    }
    void setSessionOwner(bool owner) {
        if (owner == m_SessionOwner) return;
        m_SessionOwner = owner;
        emit sessionOwnerChanged();
    }
    void setHasAssociatedFirstCall(bool associated) {
        if (associated == m_AssociatedFirstCall) return;
        m_AssociatedFirstCall = associated;
        emit hasAssociatedFirstCallChanged();
    }
    void setTransferBySelf(bool allowed) { m_TransferBySelf = allowed; }
    void setCallRecordMode(CallRecordMode mode) { m_RecordMode = mode; }
    void setState(unsigned int state) { m_State = state; }
    // Moves to the state and announces it with the previous one.
    void changeState(unsigned int state, bool incoming = false, bool transferred = false);
    void setConferencingOptions(const CommunicationSession* other, int options) {
        m_ConferencingOptions.insert(other, options);
    }
    void setTransferWith(const CommunicationSession* other, bool allowed) {
        m_TransferWith.insert(other, allowed);
    }
    void setJid(const QString& jid) { m_Jid = jid; }
    void setUri(const QString& uri) { m_Uri = uri; }
    void setPyraHandler(QObject* handler) {
        if (handler == m_Pyra) return;
        m_Pyra = handler;
        emit pyraHandlerChanged();
    }
    bool isYxelSession() const { return m_Yxel; }
    bool isCallRecordingEnabled() const { return m_CallRecordingEnabled; }
    bool areCallSecurityClassificationsEnabled() const { return m_CallClassificationsEnabled; }
    bool areChatSecurityClassificationsEnabled() const { return m_ChatClassificationsEnabled; }
    QString getChatSecurityClassification() const { return m_ChatClassification; }
    bool hasOrphanShareInvitation() const { return m_OrphanShareInvitation; }
    bool getHasAssociatedSecondCall() const { return m_AssociatedSecondCall; }
    QObject* getCallTransferAssociatedSession() const { return m_TransferAssociated; }
    void setYxelSession(bool yxel) { m_Yxel = yxel; emit callViewDetailsChanged(); }
    void setCallRecordingEnabled(bool enabled) { m_CallRecordingEnabled = enabled; emit callViewDetailsChanged(); }
    void setSecurityClassificationsEnabled(bool call, bool chat, const QString& chatClassification) {
        m_CallClassificationsEnabled = call;
        m_ChatClassificationsEnabled = chat;
        m_ChatClassification = chatClassification;
        emit callViewDetailsChanged();
    }
    void setOrphanShareInvitation(bool orphan) { m_OrphanShareInvitation = orphan; emit callViewDetailsChanged(); }
    void setHasAssociatedSecondCall(bool associated) {
        if (associated == m_AssociatedSecondCall) return;
        m_AssociatedSecondCall = associated;
        emit hasAssociatedSecondCallChanged();
    }
    void setMeetMeConferenceStarted(bool started) { m_MeetMeStarted = started; }
    void setMeetMeConferenceLocked(bool locked) { m_MeetMeLocked = locked; }
    bool isMyRoomConfNumberDefined() const { return m_MyRoomConfNumberDefined; }
    void setMyRoomConfNumberDefined(bool defined) { m_MyRoomConfNumberDefined = defined; }
    // Pairs the session's call with another one for a transfer between the
    // two; the dragged call is the one transferred. Null ends the pairing.
    Q_INVOKABLE void setCallTransferAssociatedSession(CommunicationSession* session, bool transferred) {
        emit callTransferAssociated(session, transferred);
        if (session == m_TransferAssociated) return;
        m_TransferAssociated = session;
        emit callTransferAssociatedSessionChanged();
    }

public slots:
    // Sends a file dropped on the session's window into its chat.
    void fileDropped(const QUrl& file) { emit fileDropRequested(file); }
    // Invites the addresses (as a drop or the add list gives them) with the
    // names shown for them.
    void addParticipants(const QString& addresses, const QString& names) {
        emit participantsAdded(addresses, names);
    }
    // Ends the whole session: call, chat and share.
    void close() {
        emit closeRequested();
    }
    // Takes up the chat the other party started.
    void acceptChat() { emit chatAcceptRequested(); }
    void closeChat();
    void closeMeshtide();
    // The recording entries: start, pause or resume by the record mode, and stop.
    void callRecordClicked() { emit callRecordRequested(); }
    void callRecordStopClicked() { emit callRecordStopRequested(); }
    // Transfers the call to the executive of the sending menu entry, whose
    // data is the executive's routing (the address the call goes to).
    void transferToExecutive();
    // Transfers the call to that number; an empty number transfers it to the
    // party of the associated session's call.
    void transferCall(const QString& number) { emit callTransferRequested(number); }
    // Starts sharing through the web collaboration.
    void startMeshtide() { emit meshtideStartRequested(); }
    // The user's answer to a guest asking to join the own room.
    void handleNewGuestRequestAccepted(const QString& guestJid) { emit guestRequestAnswered(guestJid, true); }
    void handleNewGuestRequestRejected(const QString& guestJid) { emit guestRequestAnswered(guestJid, false); }
    // Gives the session's call that security classification.
    void setCurrentCallSecurityClassification(const QString& classification) {
        emit callSecurityClassificationRequested(classification);
    }
    // Completes an attended transfer: the first call goes to this one's party.
    void transferCallToThis() {
        if (auto* first = qobject_cast<CommunicationSession*>(m_TransferAssociated.data())) first->transferCall(QString());
    }
    // The consultation call of an attended transfer.
    void createSecondCall(const QString& number, bool audioOnly) { emit secondCallRequested(number, audioOnly); }
    // Parks the call at that extension; empty for the user's own.
    void parkCall(const QString& extension) { emit callParkRequested(extension); }

signals:
    // For whatever carries the session's files.
    void fileDropRequested(const QUrl& file);
    void sessionStateChanged(Corlen::Controllers::CommunicationSession* session,
                             unsigned int oldState, unsigned int newState, bool incoming,
                             bool transferred);
    void aboutToBeDestroyed();
    void chatActiveChanged();
    void sessionOwnerChanged();
    void hasAssociatedFirstCallChanged();
    void callStateChanged(Corlen::MediaEngine::CallBasePtr* call,
                          Corlen::MediaEngine::CallBasePtr::CallState state);
    void videoStateChanged(Corlen::MediaEngine::CallBasePtr* call,
                           Corlen::MediaEngine::CallBasePtr::CallState state);
    void allowedToInviteChanged();
    void callRecordingStateChanged();
    void callChanged();
    void contactChanged();
    void isGroupChanged();
    void actionsProviderChanged();
    void backgroundActiveChanged();
    void handleShareActivation();
    void activated();
    void participantUpdated();
    void openPyraShareSelector();
    // A guest waits to be admitted to the user's room, or no longer does.
    void showGuestNotification(Corlen::Controllers::CommunicationSession* session,
                               Corlen::Contacts::ContactPtr contact);
    void hideGuestNotification(Corlen::Controllers::CommunicationSession* session,
                               Corlen::Contacts::ContactPtr contact);
    // What transferCall() asked for: the SIP service transfers the call.
    void callTransferRequested(const QString& number);
    // What createSecondCall() asked for: the service places the call.
    void secondCallRequested(const QString& number, bool audioOnly);
    // What parkCall() asked for: the call parked at that extension (empty:
    // the user's own).
    void callParkRequested(const QString& extension);
    // What callRecordClicked() and callRecordStopClicked() asked of the
    // call's recording.
    void callRecordRequested();
    void callRecordStopRequested();
    // What startMeshtide() asked of the web collaboration.
    void meshtideStartRequested();
    // The user let the guest of that chat address into the own room, or not.
    void guestRequestAnswered(const QString& guestJid, bool accepted);
    // What setCurrentCallSecurityClassification() asked of the service
    // that puts a call's classification in force.
    void callSecurityClassificationRequested(const QString& classification);
    // The pairing setCallTransferAssociatedSession() made.
    void callTransferAssociated(Corlen::Controllers::CommunicationSession* session,
                                bool transferred);
    // What closeChat() and closeMeshtide() asked for: the chat's and the
    // room's services end them.
    void chatClosed();
    void meshtideClosed();
    // What the service behind the session carries out: close(),
    // acceptChat() and addParticipants() were asked for.
    void closeRequested();
    void chatAcceptRequested();
    void participantsAdded(const QString& addresses, const QString& names);
    // The far end asks to add video to the call.
    void addVideoRequest(Corlen::MediaEngine::Call call);
    // The far end rings.
    void ringing(Corlen::MediaEngine::Call call);
    // The session's call ended, was answered, or brings the far end's
    // early media.
    void closed();
    void opened();
    void earlymediaReceived();
    // Transferring the call failed with that SIP code.
    void transferFailed(Corlen::MediaEngine::Call call, int code);
    // The transfer of the call went through.
    void transferDone();
    void pyraHandlerChanged();
    void callViewDetailsChanged();
    void hasAssociatedSecondCallChanged();
    void callTransferAssociatedSessionChanged();

private:
    bool m_CallActive = false;
    bool m_ChatActive = false;
    bool m_TeqaCallActive = false;
    bool m_MeshtideActive = false;
    bool m_Group = false;
    bool m_MyRoom = false;
    bool m_OwnMyRoom = false;
    bool m_AllowedToInvite = false;
    bool m_SessionOwner = false;
    bool m_AssociatedFirstCall = false;
    bool m_TransferBySelf = false;
    bool m_MeetMeStarted = false;
    bool m_MeetMeLocked = false;
    CallRecordMode m_RecordMode = RecordNone;
    unsigned int m_State = 0;
    QPointer<Corlen::MediaEngine::CallBasePtr> m_Call;
    QPointer<QObject> m_Contact;
    QPointer<QObject> m_Meshtide;
    QPointer<QObject> m_Chat;
    QPointer<QObject> m_Pyra;
    QPointer<QObject> m_ActionsProvider;
    bool m_MyRoomConfNumberDefined = false;
    Corlen::Models::CommsSessionParticipants* m_Participants;
    QString m_Jid;
    QString m_Uri;
    QHash<const CommunicationSession*, int> m_ConferencingOptions;
    QHash<const CommunicationSession*, bool> m_TransferWith;
    bool m_Yxel = false;
    bool m_CallRecordingEnabled = false;
    bool m_CallClassificationsEnabled = false;
    bool m_ChatClassificationsEnabled = false;
    QString m_ChatClassification;
    bool m_OrphanShareInvitation = false;
    bool m_AssociatedSecondCall = false;
    QPointer<QObject> m_TransferAssociated;
};

}  // namespace Controllers
}  // namespace Corlen
