#pragma once

#include <QAction>
#include <QList>
#include <QString>

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// The communication-session controller with a record of what the windows
// asked of it, in order; every request still goes on to the controller's
// own answer (its signals). A session's case sets it in place of the
// session's own before the windows connect to it.
class RecordingCommsSessionController : public Corlen::Controllers::CommsSessionController {
public:
    using Base = Corlen::Controllers::CommsSessionController;
    using Session = Corlen::Controllers::CommunicationSession;

    struct HandledAction {
        int id;
        Session* own;
        Session* other;
    };
    struct GroupChatRequest {
        QString roomJid;
        Corlen::Controllers::ChatType::Value type;
    };
    struct CustomAction {
        int id;
        QString originator;
        QString destination;
    };
    struct MyRoomSessionRequest {
        QString call;
        QString chat;
        QString meshtide;
    };

    explicit RecordingCommsSessionController(QObject* parent = nullptr) : Base(parent) {
        connect(this, &Base::droppedOnCommunication, this, [this] { ++m_Drops; });
    }

    void updateSession(Session* session) override {
        m_UpdatedSessions << session;
        Base::updateSession(session);
    }
    void createCall(const QList<Corlen::Contacts::ContactPtr>& contacts, Corlen::Contacts::Properties::Key key,
                    Corlen::Actions::Action::Id action) override {
        ++m_Requests;
        Base::createCall(contacts, key, action);
    }
    void createChat() override {
        ++m_Requests;
        ++m_RoomsCreated;
        Base::createChat();
    }
    void createChat(const QList<Corlen::Contacts::ContactPtr>& contacts, bool group = false) override {
        ++m_Requests;
        if (group) m_GroupChatSizes << contacts.size();
        Base::createChat(contacts, group);
    }
    void createMyRoomSession(Corlen::Contacts::Const::ContactPtr contact, const QString& room) override {
        ++m_Requests;
        Base::createMyRoomSession(contact, room);
    }
    void createMyRoomSession(const QString& call, const QString& chat, const QString& meshtide) override {
        ++m_Requests;
        m_MyRoomSessions.append({call, chat, meshtide});
        Base::createMyRoomSession(call, chat, meshtide);
    }
    void createMeshtideSession(const QStringList& addresses) override {
        ++m_Requests;
        Base::createMeshtideSession(addresses);
    }
    void handleActivateSessionOfCall(Corlen::MediaEngine::Call call) override {
        ++m_Requests;
        Base::handleActivateSessionOfCall(call);
    }
    void handleCommsCustomActions() override {
        if (const auto* action = qobject_cast<const QAction*>(sender()))
            m_CustomActions.append({action->data().toInt(),
                                    action->property(getOriginatorKey().toLatin1()).toString(),
                                    action->property(getDestinationKey().toLatin1()).toString()});
        Base::handleCommsCustomActions();
    }
    void pushCallToExecutive() override {
        ++m_ExecutivePushes;
        Base::pushCallToExecutive();
    }
    void createGroupChat(const QString& roomJid, Corlen::Controllers::ChatType::Value type) override {
        ++m_Requests;
        m_GroupChats.append({roomJid, type});
        Base::createGroupChat(roomJid, type);
    }
    void handleAction(int id, Session* own, Session* other) override {
        ++m_Requests;
        m_HandledActions.append({id, own, other});
        Base::handleAction(id, own, other);
    }

    // How many requests came (calls, chats, rooms, actions).
    int requests() const { return m_Requests; }
    int droppedOnCommunications() const { return m_Drops; }
    QList<Session*> updatedSessions() const { return m_UpdatedSessions; }
    QList<HandledAction> handledActions() const { return m_HandledActions; }
    // The group chats asked for, in order.
    QList<GroupChatRequest> groupChatRequests() const { return m_GroupChats; }
    // The call-target entries run, in order.
    QList<CustomAction> customActions() const { return m_CustomActions; }
    int executivePushes() const { return m_ExecutivePushes; }
    int roomsCreated() const { return m_RoomsCreated; }
    // The sizes of the group chats started, in order.
    QList<int> groupChats() const { return m_GroupChatSizes; }
    // The rooms joined by their addresses, in order.
    QList<MyRoomSessionRequest> myRoomSessionRequests() const { return m_MyRoomSessions; }

    // The double in a session's place, or null.
    static RecordingCommsSessionController* of(Base* controller) {
        return dynamic_cast<RecordingCommsSessionController*>(controller);
    }

private:
    int m_Requests = 0;
    int m_Drops = 0;
    int m_RoomsCreated = 0;
    int m_ExecutivePushes = 0;
    QList<Session*> m_UpdatedSessions;
    QList<HandledAction> m_HandledActions;
    QList<GroupChatRequest> m_GroupChats;
    QList<CustomAction> m_CustomActions;
    QList<int> m_GroupChatSizes;
    QList<MyRoomSessionRequest> m_MyRoomSessions;
};

}  // namespace TestSupport
