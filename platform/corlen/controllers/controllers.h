#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/chat_type.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/presence/presence_data.h"

class QXmppDataForm;

// The session's controllers as the program drives them.
namespace Corlen {
namespace Configuration {
class Config;
}
namespace Sessions {
namespace Xmpp {
class RoomChats;
}
}  // namespace Sessions
namespace Models {
class ChatRoomsFilter;
class FTModel;
}
namespace SipService {
class FileTransfers;
class IncomingFile;
}
namespace Controllers {

// The own presence and its publication.
class IPresenceController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True while the user has chosen to be offline.
    bool getOfflineMode() const { return m_OfflineMode; }
    // The own presence record; null until the service gave one.
    Corlen::Presence::PresenceData* getOwnPresence() const { return m_OwnPresence; }
    void setOwnPresence(Corlen::Presence::PresenceData* presence) { m_OwnPresence = presence; }

    // Watches the contact's presence while a window shows it, and stops;
    // the signed-in services watch every listed contact already.
    virtual void addContactPresence(Corlen::Contacts::IContact* contact) { Q_UNUSED(contact) }
    virtual void removeContactPresence(Corlen::Contacts::IContact* contact) { Q_UNUSED(contact) }

    // Set by the presence service.
    void setOfflineMode(bool offline) {
        if (offline == m_OfflineMode) return;
        m_OfflineMode = offline;
        emit offlineModeChanged();
    }

public slots:
    // The session ends; the services stop with it.
    virtual void uninitialize() {}
    // The own location changed; no service publishes it yet.
    virtual void ownLocationChanged() {}

signals:
    void offlineModeChanged();

private:
    bool m_OfflineMode = false;
    QPointer<Corlen::Presence::PresenceData> m_OwnPresence;
};

// Starts calls, chats and collaboration sessions: each request goes out as
// the signal the signed-in services carry out.
class CommsSessionController : public QObject {
    Q_OBJECT
public:
    explicit CommsSessionController(QObject* parent = nullptr) : QObject(parent) {}

    // The number of the last call placed in this run; empty before one.
    QString getLastDialedNumber() const { return m_LastDialedNumber; }
    void setLastDialedNumber(const QString& number) { m_LastDialedNumber = number; }
    // What the pages use to invite guests; null without one.
    QObject* getGuestHelper() const { return m_GuestHelper; }
    void setGuestHelper(QObject* helper) { m_GuestHelper = helper; }
    void emitHandleBackgroundActivationChange() { emit handleBackgroundActivationChange(); }

    // The session's running communication sessions.
    QList<Corlen::Controllers::CommunicationSession*> commsList() const;
    // The running session whose call that is, or null.
    Corlen::Controllers::CommunicationSession* getSession(const Corlen::MediaEngine::Call& call) const;

    // The running session with that contact (by the contact's id), or null.
    Corlen::Controllers::CommunicationSession* getSession(int contactId) const;
    // Tells the core the session changed (a message, a state change); the
    // core keeps its sessions current itself.
    virtual void updateSession(Corlen::Controllers::CommunicationSession* session) { Q_UNUSED(session) }
    void addSession(Corlen::Controllers::CommunicationSession* session) {
        m_Sessions.append(session);
    }
    // Adds the session and tells of it, as a new session would.
    void announceSession(Corlen::Controllers::CommunicationSession* session, bool incoming) {
        addSession(session);
        emit sessionCreated(session, incoming);
    }
    // Takes the session out and tells of it, as an ended one would.
    void endSession(Corlen::Controllers::CommunicationSession* session) {
        m_Sessions.removeAll(session);
        emit sessionRemoved(session);
    }

    // The property names of a call-target entry that name the two sessions.
    QString getOriginatorKey() const { return QStringLiteral("originatorUri"); }
    QString getDestinationKey() const { return QStringLiteral("destinationUri"); }

public slots:
    virtual void createCall(const QList<Corlen::Contacts::ContactPtr>& contacts,
                            Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action) {
        emit callRequested(contacts, key, action);
    }
    // A new chat room of the user's own.
    virtual void createChat() { emit roomCreationRequested(); }
    // With group, one chat with all of them.
    virtual void createChat(const QList<Corlen::Contacts::ContactPtr>& contacts, bool group = false) {
        emit chatRequested(contacts, group);
    }
    // The connector's join of a contact's room; no service of the core
    // joins a room by a contact yet.
    virtual void createMyRoomSession(Corlen::Contacts::Const::ContactPtr contact, const QString& room) {
        Q_UNUSED(contact) Q_UNUSED(room)
    }
    // Joins a room by its bridge, chat and collaboration addresses. A room
    // with a collaboration session brings its window; one without opens
    // the room's chat.
    virtual void createMyRoomSession(const QString& call, const QString& chat, const QString& meshtide) {
        Q_UNUSED(call)
        if (!meshtide.isEmpty()) emit meshtideSessionRequested(meshtide);
        else if (!chat.isEmpty()) emit groupChatRequested(chat, Corlen::Controllers::ChatType::GroupChat);
    }
    // A collaboration with these participants, in the user's own room.
    virtual void createMeshtideSession(const QStringList& addresses) {
        Q_UNUSED(addresses)
        emit ownMeshtideSessionRequested();
    }
    // The connector's request to bring a call's session forward; no
    // service of the core answers it yet.
    virtual void handleActivateSessionOfCall(Corlen::MediaEngine::Call call) { Q_UNUSED(call) }
    // Runs the transfer that the sending entry names: to the other session's
    // call, else to the entry's destination address.
    virtual void handleCommsCustomActions();
    // Hands the executive call the user talks in (else the first one she
    // holds) to its executive: a blind transfer to the executive's address.
    virtual void pushCallToExecutive();
    // Joins (or starts) the group chat of a room.
    virtual void createGroupChat(const QString& roomJid, Corlen::Controllers::ChatType::Value type) {
        emit groupChatRequested(roomJid, type);
    }

    // Transfers own's call to the party of other's call (the action id
    // says so); no service of the core conferences two sessions yet.
    Q_INVOKABLE virtual void handleAction(int id, Corlen::Controllers::CommunicationSession* own,
                                          Corlen::Controllers::CommunicationSession* other);

    // The core refuses a group communication of too many.
    void emitGroupCommunicationError(int max, bool existingSession) {
        emit groupCommunicationError(max, existingSession);
    }

signals:
    // Something was dropped on a communication window.
    void droppedOnCommunication();
    // A call without a window of its own went to or from the background.
    void handleBackgroundActivationChange();
    void preferencesChanged();
    void callStarting(int callId);
    void groupCommunicationError(int max, bool existingSession);
    void sessionCreated(Corlen::Controllers::CommunicationSession* session, bool incoming);
    void sessionRemoved(Corlen::Controllers::CommunicationSession* session);
    void sessionReady(Corlen::Controllers::CommunicationSession* session);
    void failedToAddContacts(QStringList contactNames);
    // Asks whether a share offered in the session may start unasked; a
    // receiver answers through the flag during the emission.
    void checkShareAutoAccept(Corlen::Controllers::CommunicationSession* session, bool& allowAutoAccept);
    void sessionModified(Corlen::Controllers::CommunicationSession* session);
    // A call was asked for; the signed-in service places it.
    // A chat was asked for; the signed-in chat service opens it.
    void chatRequested(const QList<Corlen::Contacts::ContactPtr>& contacts, bool group);
    void callRequested(const QList<Corlen::Contacts::ContactPtr>& contacts,
                       Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action);
    // An emergency number was dialled, which the service cannot call.
    void emergencyCallNotification();
    // The session's call was transferred to the user.
    void callTransferred(Corlen::Controllers::CommunicationSession* session);
    // The contact's room could not be joined.
    void errorJoiningRoom(Corlen::Contacts::IContact* contact);
    // The collaboration service joins the room at that address, or the
    // user's own room.
    void meshtideSessionRequested(const QString& address);
    void ownMeshtideSessionRequested();
    // What the session's rooms carry out: createChat() and
    // createGroupChat() were asked for.
    void roomCreationRequested();
    void groupChatRequested(const QString& roomJid, Corlen::Controllers::ChatType::Value type);

private:
    QString m_LastDialedNumber;
    QPointer<QObject> m_GuestHelper;
    QList<QPointer<Corlen::Controllers::CommunicationSession>> m_Sessions;
};

// The chat rooms of the XMPP service: their configuration and destruction.
class XmppChatController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~XmppChatController() override = default;

    // The service's chat rooms, made on first use; the controller keeps it.
    Corlen::Models::ChatRoomsFilter* getChatRoomsFilter();
    // The session's rooms, which carry out the requests below; none
    // without an XMPP service.
    void setRoomChats(Corlen::Sessions::Xmpp::RoomChats* rooms);
    Corlen::Sessions::Xmpp::RoomChats* roomChats() const;

public slots:
    // Asks the server for the room's configuration form.
    virtual void requestRoomConfiguration(const QString& roomJid);
    virtual void destroyRoom(const QString& roomJid);
    virtual void kickParticipant(const QString& roomJid, const QString& userId);
    virtual void promoteParticipant(const QString& roomJid, const QString& userId);
    virtual void demoteParticipant(const QString& roomJid, const QString& userId);
    virtual void passwordEnterCanceled(const QString& roomJid);
    virtual void passwordEntered(const QString& roomJid, const QString& password);
    // Applies the room's configuration form.
    virtual void roomConfigured(const QString& roomJid, const QXmppDataForm& configuration);
    // The configuration dialog of the room closed unsaved.
    virtual void roomConfigurationCanceled(const QString& roomJid);
    virtual void requestRoomMembers(const QString& roomJid);
    virtual void removeParticipantsFromChat(QString roomJid, QStringList jids);
    // Nothing fetches the server's list of rooms yet.
    virtual void fetchChatRoomList() {}

signals:
    // The room's configuration form arrived, for the chat of that room
    // (null when none is open).
    void xmppRoomConfigReceived(const QString& roomJid, const QXmppDataForm& configuration,
                                Corlen::Controllers::XmppChat* chat);
    void roomDestructionFailed(const QString& roomJid);
    void roomConfigurationForbidden();
    void memberListReceived(const QString& roomJid, const QStringList& members);

private:
    QPointer<Corlen::Models::ChatRoomsFilter> m_ChatRoomsFilter;
    QPointer<Corlen::Sessions::Xmpp::RoomChats> m_Rooms;
};

// File transfers of the session. Files whose extension the configuration
// prohibits are refused.
class FtController : public QObject {
    Q_OBJECT
public:
    explicit FtController(const Corlen::Configuration::Config* config = nullptr,
                          QObject* parent = nullptr)
        : QObject(parent), m_Config(config) {}

    ~FtController() override = default;

    // Whether a file of that path may be sent: its extension (compared
    // ignoring case, with the dot) is not among the prohibited ones.
    virtual bool isAcceptedFile(const QString& path) const;
    // The transfers with the chat's contact, made on first request; owned
    // here. Chats with the same contact share them.
    virtual Corlen::Models::FTModel* getCreateFTModel(const Corlen::Controllers::ChatInterface* chat);
    // The transfers with that SIP address, as a chat with it sees them.
    Corlen::Models::FTModel* getCreateFTModel(const QString& peer);
    // What carries the files from now on; null: none, files are only
    // recorded.
    void useService(Corlen::SipService::FileTransfers* service);
    // The SIP address a chat's files go to; empty without one. A chat
    // address stands for the SIP address of the same name.
    static QString peerOf(const Corlen::Controllers::ChatInterface* chat);
    // The same, but a chat with a contact of the user's list goes to the
    // SIP address the contact gives, where its chat and SIP domains differ.
    QString addressOf(const Corlen::Controllers::ChatInterface* chat) const;
    // Where addressOf finds the contacts.
    void useContacts(Corlen::Contacts::Contacts* contacts) { m_Contacts = contacts; }

    // Offers the file at path to the SIP address, its row in that
    // address's transfers.
    void sendFile(const QString& peer, const QString& path);

public slots:
    // Offers the file to the chat's peer.
    virtual void startFileTransfer(Corlen::Controllers::ChatInterface* chat, const QString& path);

private:
    void onOffered(Corlen::SipService::IncomingFile* file);

    const Corlen::Configuration::Config* m_Config;
    QPointer<Corlen::SipService::FileTransfers> m_Service;
    QPointer<Corlen::Contacts::Contacts> m_Contacts;
    // By the peer's address, or by the chat for a chat without one.
    QHash<QString, QPointer<Corlen::Models::FTModel>> m_FtModels;
};

// The integration with a Lync client, present only where one runs.
class LyncController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int callActionType() const { return m_CallActionType; }

public slots:
    void SetCallActionType(Corlen::Actions::Action::Id action) { m_CallActionType = action; }

signals:
    void CreateCall(QList<Corlen::Contacts::ContactPtr> contacts,
                    Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action);

private:
    int m_CallActionType = -1;
};

}  // namespace Controllers

namespace MyRoom {

// The user's own meeting room.
class MyRoomController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isReady() const { return m_Ready; }
    // Whether the chat address is the own room's chat. No service of this
    // core names the own room's chat yet, so none is.
    virtual bool isMyRoomChat(const QString& chat) const {
        Q_UNUSED(chat);
        return false;
    }
    // The collaboration service serves the own room from now on.
    void emitMyRoomReady() {
        m_Ready = true;
        emit myRoomReady();
    }

public slots:
    // Asks the collaboration service for the room (empty: the user's own).
    virtual void startMyRoom(const QString& room) { emit myRoomRequested(room); }
    virtual void preferencesChanged() {}
    // The guest join link: to the clipboard, or a new one. The guest
    // handler answers with invitationGenerated; no service here makes guest
    // links, so nothing is asked of one.
    virtual void copyInvitation() {}
    virtual void resetInvitation() {}

signals:
    void myRoomReady();
    // The collaboration service opens the room (empty: the user's own).
    void myRoomRequested(const QString& room);
    // The room's bridge data as the room's service sends it.
    void conferenceDataChanged(const QString& bridgeId, const QString& dialInNumber,
                               const QString& conferenceId, const QString& moderatorPin,
                               const QString& securityPin);

private:
    bool m_Ready = false;
};

// The core's name for the own room's controller.
using Controller = MyRoomController;

}  // namespace MyRoom

namespace Sessions {

// The session's member that follows the preferences.
class PreferencesListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // No service of the session follows the preferences through it yet.
    virtual void preferencesChanged() {}
};

// A service the session may or may not offer.
class IServiceHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool enabled() const { return false; }
};

// The busy-lamp field of team telephony. Its controller comes some time
// after sign-in (once the service has started), and may come not yet ready.
class BlfHolder : public IServiceHolder {
    Q_OBJECT
public:
    using IServiceHolder::IServiceHolder;

    // The account monitors lines: a controller will come.
    bool enabled() const override { return m_Enabled; }
    void setEnabled(bool enabled) { m_Enabled = enabled; }
    Contacts::BlfController* blfController() const { return m_Controller; }
    bool isControllerReady() const { return m_Controller && m_Ready; }
    // Who calls the monitored line of that contact id; empty when unknown.
    QString getBlfRemoteCallerName(int contactId) const { return m_RemoteCallers.value(contactId); }
    // Set by the monitored-lines service as the lines' callers change.
    void setBlfRemoteCallerName(int contactId, const QString& name) { m_RemoteCallers.insert(contactId, name); }

    // The monitored-lines service's controller came (announced, ready or
    // not) or went (null).
    void setBlfController(Contacts::BlfController* controller, bool ready = true) {
        m_Controller = controller;
        m_Ready = ready;
        if (controller) emit blfControllerAvailable(ready);
    }

signals:
    void blfControllerAvailable(bool available);

private:
    QPointer<Contacts::BlfController> m_Controller;
    bool m_Enabled = false;
    bool m_Ready = false;
    QHash<int, QString> m_RemoteCallers;
};

}  // namespace Sessions
}  // namespace Corlen
