#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QAction;
class QMenu;

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Controllers {
class CommunicationSession;
class XmppChatController;
}  // namespace Controllers
namespace Contacts {
class IContact;
}
namespace Data {
class CommsSessionParticipant;
}
namespace Models {
class CommsSessionParticipants;
}
namespace MyRoom {
class MeetMeTeqaActionsHandler;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

class MyRoomHelper;

namespace Actions {

// The pop-up menus of a group session's participant list and what they
// offer: mute, dismiss, promote and demote, locking the audio conference,
// private chats and the my-room invitation entries. Entries carry the
// selected participants' ids in "participantids" and the room in "roomJid".
class ParticipantMenuActions : public QObject {
    Q_OBJECT
public:
    using Participant = Corlen::Data::CommsSessionParticipant;
    using Participants = QList<Corlen::Data::CommsSessionParticipant*>;

    ParticipantMenuActions(const Corlen::Sessions::SessionManagerBase* manager,
                           Corlen::Actions::Provider* contactActionsProvider,
                           QObject* parent = nullptr);

    void setParticipantModel(Corlen::Models::CommsSessionParticipants* model);
    // A new parentless menu the caller owns; null without a session or
    // without the session's chat interface.
    QMenu* createParticipantMenu(const Corlen::Controllers::CommunicationSession* session,
                                 QList<Corlen::Data::CommsSessionParticipant*> participants) const;
    void addOwnParticipantMenuActions(
        QMenu* menu, const Corlen::Controllers::CommunicationSession* session) const;
    void setParticipantIdsInActionProperty(
        QObject* action, QList<Corlen::Data::CommsSessionParticipant*> participants) const;
    Participants getParticipantIdsFromProperty(const QObject* action) const;

public slots:
    void setMeetMeTeqaActionsHandler(
        Corlen::MyRoom::MeetMeTeqaActionsHandler* meetMeTeqaActionsHandler);
    void muteParticipant(QVariant participant);
    void muteAllTriggered();
    void unmuteAllTriggered();
    void participantMuteChanged();
    void muteTriggered();
    void dismissAllTriggered(QString roomJid, QObject* meshtide);
    void dismissTriggered();
    void promoteTriggered();
    void demoteTriggered();
    void privateGroupChatTriggered();
    void copyMyRoomInfoTriggered();
    void copyInvitationTriggered();
    void emailInvitationTriggered();
    void lockConferenceTriggered();
    void unlockConferenceTriggered();

private:
    QAction* addEntry(QMenu* menu, const QString& text,
                      void (ParticipantMenuActions::*slot)()) const;
    void addCallAction(QMenu* menu, Participant* participant) const;
    void addGroupCallActions(QMenu* menu, const Participants& participants) const;
    void addDismissAction(const Corlen::Controllers::CommunicationSession* session, QMenu* menu,
                          bool all) const;
    void addContactSpecificActions(QMenu* menu, Corlen::Contacts::IContact* contact,
                                   bool myRoom) const;
    bool conferenceControl() const;
    Participants everyoneButMe() const;
    void setAllMuted(bool unmute);
    void dismissParticipants(const Participants& participants, const QString& roomJid,
                             QObject* meshtide);
    void handlePromoteAndDemote(const QObject* sender, bool promote);
    MyRoomHelper* myRoomHelper();

    const Corlen::Sessions::SessionManagerBase* m_Manager;
    QPointer<Corlen::Models::CommsSessionParticipants> m_Participants;
    QPointer<Corlen::Controllers::XmppChatController> m_Xmpp;
    QPointer<Corlen::MyRoom::MeetMeTeqaActionsHandler> m_MeetMe;
    QPointer<Corlen::Actions::Provider> m_ContactActionsProvider;
    QPointer<Utils::MyRoomHelper> m_MyRoomHelper;
};

}  // namespace Actions
}  // namespace Utils
