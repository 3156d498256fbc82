#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Data {

// One participant of a communication session.
class CommsSessionParticipant : public QObject {
    Q_OBJECT
    // What the participant menus follow.
    Q_PROPERTY(int id READ getId CONSTANT)
    Q_PROPERTY(int state READ getState NOTIFY stateChanged)
    Q_PROPERTY(bool inCall READ isInCall NOTIFY stateChanged)
    Q_PROPERTY(bool muted READ isMuted NOTIFY participantMuteChanged)
    Q_PROPERTY(int chatAffiliation READ getChatAffiliation NOTIFY chatAffiliationChanged)
    Q_PROPERTY(int callParticipantRole READ getCallParticipantRole NOTIFY callParticipantRoleChanged)
    Q_PROPERTY(bool isOwnParticipant READ isOwnParticipant CONSTANT)
    Q_PROPERTY(bool activeTalker READ isActiveTalker NOTIFY activeTalkerChanged)
    Q_PROPERTY(QObject* contact READ getContactObject CONSTANT)
public:
    // The participant's place in a chat room, on the core's ordered scale:
    // a higher value outranks a lower one.
    enum ChatAffiliation {
        NoAffiliation = 0,
        Guest = 1,
        GuestPending = 2,  // a guest asking to join the user's room
        Pending = 3,
        Member = 4,  // a participant of a room
        Admin = 5,
        Owner = 6,
    };
    Q_ENUM(ChatAffiliation)

    // Why a participant left the chat.
    enum ParticipantLeaveReason {
        LeftByItself = 0,
        Dismissed = 1,
        Banned = 2,
    };
    Q_ENUM(ParticipantLeaveReason)

    // Where the participant takes part (flags).
    enum State { None = 0, Chat = 1, Call = 2, Meshtide = 4 };
    Q_ENUM(State)
    // The participant's place in the conference call.
    enum CallParticipantRole { RoleNone = 0, RolePending = 1, RoleModerator = 2, RoleParticipant = 3 };
    Q_ENUM(CallParticipantRole)
    // The participant's call (flags).
    enum CallState { CallNone = 0, CallMuted = 1 };
    Q_ENUM(CallState)

    using QObject::QObject;

    int getId() const { return m_Id; }
    int getState() const { return m_State; }
    ChatAffiliation getChatAffiliation() const { return m_Affiliation; }
    int getParticipantCallState() const { return m_CallState; }
    bool isInCall() const { return m_State & Call; }
    bool isMuted() const { return m_CallState & CallMuted; }
    // The participant's contact; null once it is gone.
    Corlen::Contacts::IContact* getContact() const { return m_Contact.data(); }
    QObject* getContactObject() const { return m_Contact.data(); }
    int getCallParticipantRole() const { return m_CallRole; }
    bool isActiveTalker() const { return m_ActiveTalker; }
    QString getChatUserId() const { return m_ChatUserId; }
    // Whether this entry is the signed-in user.
    bool isOwnParticipant() const { return m_Own; }
    ParticipantLeaveReason participantLeaveReason() const { return m_LeaveReason; }
    void setParticipantLeaveReason(ParticipantLeaveReason reason) { m_LeaveReason = reason; }

    // The conferences and rooms set their participants' state. No
    // service numbers its participants yet (each reads 0); tests do.
    void setId(int id) { m_Id = id; }
    void setState(int state) {
        if (state == m_State) return;
        m_State = state;
        emit stateChanged();
    }
    void setChatAffiliation(ChatAffiliation affiliation) {
        if (affiliation == m_Affiliation) return;
        m_Affiliation = affiliation;
        emit chatAffiliationChanged(affiliation);
    }
    void setMuted(bool muted) {
        m_CallState = muted ? CallMuted : CallNone;
        emit participantMuteChanged();
    }
    void setContact(Corlen::Contacts::IContact* contact) { m_Contact = contact; }
    void setChatUserId(const QString& id) { m_ChatUserId = id; }
    void setOwnParticipant(bool own) { m_Own = own; }
    void setCallParticipantRole(CallParticipantRole role) {
        if (role == m_CallRole) return;
        m_CallRole = role;
        emit callParticipantRoleChanged();
    }
    void setActiveTalker(bool talking) {
        if (talking == m_ActiveTalker) return;
        m_ActiveTalker = talking;
        emit activeTalkerChanged();
    }

signals:
    void stateChanged();
    void chatAffiliationChanged(int affiliation);
    void participantMuteChanged();
    void participantCallClosed();
    void callParticipantRoleChanged();
    void activeTalkerChanged();
    // A mute or unmute of the participant was asked of the service, or the
    // service refused a request about it.
    void muteTriggered();
    void participantError();

private:
    int m_Id = 0;
    int m_State = None;
    ChatAffiliation m_Affiliation = NoAffiliation;
    int m_CallState = CallNone;
    Corlen::Contacts::ContactPtr m_Contact;
    QString m_ChatUserId;
    ParticipantLeaveReason m_LeaveReason = LeftByItself;
    bool m_Own = false;
    int m_CallRole = RoleNone;
    bool m_ActiveTalker = false;
};

}  // namespace Data
}  // namespace Corlen
