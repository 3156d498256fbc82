#pragma once

#include <QObject>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Data {

// One participant of a communication session. Least form: the kinds the
// chat lines read and the participant's contact; completed with the
// participant menus.
class CommsSessionParticipant : public QObject {
    Q_OBJECT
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

    using QObject::QObject;

    // The participant's contact, guarded: reads null once it is gone.
    Corlen::Contacts::ContactPtr getContact() const { return m_Contact; }
    // Control face.
    void setContact(Corlen::Contacts::IContact* contact) { m_Contact = contact; }

private:
    Corlen::Contacts::ContactPtr m_Contact;
};

}  // namespace Data
}  // namespace Corlen
