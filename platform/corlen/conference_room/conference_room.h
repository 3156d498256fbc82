#pragma once

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Corlen {
namespace Contacts {
class ContactsImpl;
class IContact;
}  // namespace Contacts
namespace Controllers {
class CommunicationSession;
}

// What the core knows of the meeting-room computer it runs on: whether its
// configuration and calendar configuration are usable, and the room account
// it signs in with.
class ConferenceRoomHelper : public QObject {
    Q_OBJECT
    // The room answers and places calls with video.
    Q_PROPERTY(bool callWithVideo READ callWithVideo WRITE setCallWithVideo NOTIFY callWithVideoChanged)
public:
    using QObject::QObject;

    bool callWithVideo() const { return m_CallWithVideo; }
    void setCallWithVideo(bool withVideo) {
        if (withVideo == m_CallWithVideo) return;
        m_CallWithVideo = withVideo;
        emit callWithVideoChanged();
    }

    bool isValidConfiguration() const { return m_ValidConfiguration; }
    bool isValidCalendarConfiguration() const { return m_ValidCalendarConfiguration; }
    // The room account's credentials and the device-management address.
    Corlen::Utils::Credentials::UserCredentials getRoomCredentials() const { return m_Credentials; }
    QString getTeqaAddress() const { return m_TeqaAddress; }

    // Control face.
    void setValidConfiguration(bool valid) { m_ValidConfiguration = valid; }
    void setValidCalendarConfiguration(bool valid) { m_ValidCalendarConfiguration = valid; }
    void setRoomAccount(const Corlen::Utils::Credentials::UserCredentials& credentials,
                        const QString& teqaAddress) {
        m_Credentials = credentials;
        m_TeqaAddress = teqaAddress;
    }

signals:
    void callWithVideoChanged();

private:
    bool m_CallWithVideo = false;
    bool m_ValidConfiguration = true;
    bool m_ValidCalendarConfiguration = false;
    Corlen::Utils::Credentials::UserCredentials m_Credentials;
    QString m_TeqaAddress;
};

namespace Controllers {

// A call ringing in the room: who calls.
class ConferenceRoomIncomingCall : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString callerName READ callerName CONSTANT)
    Q_PROPERTY(QString callerNumber READ callerNumber CONSTANT)
public:
    ConferenceRoomIncomingCall(const QString& name, const QString& number, QObject* parent)
        : QObject(parent), m_Name(name), m_Number(number) {}
    QString callerName() const { return m_Name; }
    QString callerNumber() const { return m_Number; }

private:
    QString m_Name;
    QString m_Number;
};

// The communication-session controller of a meeting room: one meeting at a
// time, joined from a contact's room or a call, with the controls of its
// call and the requests the room's screen answers.
class ConferenceRoomCommsSessionController : public CommsSessionController {
    Q_OBJECT
    Q_PROPERTY(bool sessionActive READ isSessionActive NOTIFY sessionActiveChanged)
    Q_PROPERTY(QObject* currentSession READ currentSessionObject NOTIFY sessionActiveChanged)
    Q_PROPERTY(QObject* incomingCall READ incomingCall NOTIFY incomingCallChanged)
    Q_PROPERTY(bool dismissed READ isDismissed NOTIFY dismissedChanged)
    Q_PROPERTY(QString dismissedBy READ dismissedBy NOTIFY dismissedChanged)
    // The room's own setting, as its helper holds it.
    Q_PROPERTY(bool callWithVideo READ callWithVideo NOTIFY callWithVideoChanged)
    // The rooms joined last, newest first; rows give "contact" and "display".
    Q_PROPERTY(QAbstractItemModel* recentRooms READ recentRooms CONSTANT)
    // The dial-in conference number of the meeting under way; empty without.
    Q_PROPERTY(QString conferenceId READ conferenceId NOTIFY conferenceIdChanged)
    // Who shares the screen the room views; empty while no share is viewed.
    Q_PROPERTY(QString sharerName READ sharerName NOTIFY sharerNameChanged)
    // The meeting has been idle so long that it is about to end.
    Q_PROPERTY(bool idleEndRequested READ isIdleEndRequested NOTIFY idleEndRequestedChanged)
public:
    // Why a room could not be joined.
    enum JoinError { RoomUnavailable = 1, ContactInformationUnavailable = 2 };
    Q_ENUM(JoinError)

    explicit ConferenceRoomCommsSessionController(QObject* parent = nullptr);
    ~ConferenceRoomCommsSessionController() override;

    // The meeting under way, or null.
    Corlen::Controllers::CommunicationSession* getCurrentSession() const { return m_Current; }
    QObject* currentSessionObject() const;
    bool isSessionActive() const { return m_Current != nullptr; }
    // Ends the current meeting.
    Q_INVOKABLE void closeCurrentSession();

    // The call ringing in the room, or null; answering or declining ends it.
    QObject* incomingCall() const { return m_Incoming; }
    bool isDismissed() const { return !m_DismissedBy.isEmpty(); }
    QString dismissedBy() const { return m_DismissedBy; }
    Q_INVOKABLE void accept() { endIncoming(&m_VideoAccepts); }
    Q_INVOKABLE void acceptAudioOnly() { endIncoming(&m_AudioAccepts); }
    Q_INVOKABLE void decline() { endIncoming(&m_Declines); }

    bool callWithVideo() const;
    QAbstractItemModel* recentRooms() const;
    QString conferenceId() const { return m_ConferenceId; }
    QString sharerName() const { return m_SharerName; }
    bool isIdleEndRequested() const { return m_IdleEnd; }

    // Joins the contact's room as the meeting; joinRoomFailed() when the
    // contact has no address or its room cannot be joined.
    Q_INVOKABLE void joinRoom(QObject* contact);
    // The fallback for a room that cannot be joined: a voice call to its owner.
    Q_INVOKABLE void makeVoiceCall(QObject* contact);
    // The controls of the meeting's call.
    Q_INVOKABLE void addCall();
    Q_INVOKABLE void addVideoCall();
    Q_INVOKABLE void endCall();
    Q_INVOKABLE void addVideo();
    Q_INVOKABLE void endVideo();
    // The room's answer to the idle-end request: the meeting goes on.
    Q_INVOKABLE void cancelIdleEnd();

    // Control face.
    void setCurrentSession(Corlen::Controllers::CommunicationSession* session);
    int closeCount() const { return m_Closes; }
    void ring(const QString& name, const QString& number);
    // The room was dismissed from its meeting, by whom; cleared with an empty name.
    void setDismissedBy(const QString& name);
    int videoAccepts() const { return m_VideoAccepts; }
    int audioAccepts() const { return m_AudioAccepts; }
    int declines() const { return m_Declines; }
    // Where callWithVideo comes from; the helper is not owned.
    void setConferenceRoomHelper(Corlen::ConferenceRoomHelper* helper);
    // Takes the contact over as the newest recent room.
    void addRecentRoom(Corlen::Contacts::IContact* contact);
    // Joins of rooms whose owner has that address fail as unavailable.
    void setRoomUnavailable(const QString& jid) { m_UnavailableRooms << jid; }
    void setConferenceId(const QString& id);
    void setSharerName(const QString& name);
    void setIdleEndRequested(bool requested);
    // What the room asked for, in order: "join <jid>", "voice <jid>",
    // "addCall", "addVideoCall", "endCall", "addVideo", "endVideo",
    // "cancelIdleEnd".
    QStringList requestsMade() const { return m_RequestsMade; }

signals:
    void sessionActiveChanged();
    void incomingCallChanged();
    void dismissedChanged();
    void callWithVideoChanged();
    void conferenceIdChanged();
    void sharerNameChanged();
    void idleEndRequestedChanged();
    void joinRoomFailed(QObject* contact, QString name, int error);

private:
    void endIncoming(int* counter);
    // The meeting's call, or null.
    Corlen::MediaEngine::CallBasePtr* currentCall() const;

    QPointer<Corlen::Controllers::CommunicationSession> m_Current;
    QPointer<ConferenceRoomIncomingCall> m_Incoming;
    QPointer<Corlen::ConferenceRoomHelper> m_Helper;
    Corlen::Contacts::ContactsImpl* m_RecentRooms;
    QStringList m_UnavailableRooms;
    QStringList m_RequestsMade;
    QString m_DismissedBy;
    QString m_ConferenceId;
    QString m_SharerName;
    bool m_IdleEnd = false;
    int m_Closes = 0;
    int m_VideoAccepts = 0;
    int m_AudioAccepts = 0;
    int m_Declines = 0;
};

}  // namespace Controllers

namespace Calendar {

// The calendar service's sign-in.
class OAuth2Handler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY authenticatedChanged)
public:
    using QObject::QObject;

    bool isAuthenticated() const { return m_Authenticated; }
    // Control face.
    void setAuthenticated(bool authenticated) {
        if (authenticated == m_Authenticated) return;
        m_Authenticated = authenticated;
        emit authenticatedChanged();
    }

signals:
    void authenticatedChanged();

private:
    bool m_Authenticated = true;
};

// One meeting of the room's calendar.
struct CalendarEvent {
    QDateTime start;
    QDateTime end;
    QString summary;
    QString organizerName;
    QString organizerEmail;
    QString organizerRoom;
    QString organizerConferenceNumber;
    bool readyToJoin = false;
    bool running = false;
    // The organizer can only be called, not joined in a room.
    bool callOnly = false;
};

// The room's coming meetings, first the one under way; ready once the
// first fetch has answered.
class CalendarEventModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    enum Role {
        StartDateTimeRole = Qt::UserRole + 1,
        EndDateTimeRole,
        SummaryRole,
        OrganizerNameRole,
        OrganizerEmailRole,
        OrganizerRoomRole,
        OrganizerConferenceNumberRole,
        ReadyToJoinRole,
        RunningRole,
        CallOnlyRole,
    };
    using QAbstractListModel::QAbstractListModel;

    bool isReady() const { return m_Ready; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Events.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Events.size()) return {};
        const CalendarEvent& e = m_Events.at(index.row());
        switch (role) {
            case StartDateTimeRole: return e.start;
            case EndDateTimeRole: return e.end;
            case SummaryRole: return e.summary;
            case OrganizerNameRole: return e.organizerName;
            case OrganizerEmailRole: return e.organizerEmail;
            case OrganizerRoomRole: return e.organizerRoom;
            case OrganizerConferenceNumberRole: return e.organizerConferenceNumber;
            case ReadyToJoinRole: return e.readyToJoin;
            case RunningRole: return e.running;
            case CallOnlyRole: return e.callOnly;
            default: return {};
        }
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{StartDateTimeRole, "startDateTime"},
                {EndDateTimeRole, "endDateTime"},
                {SummaryRole, "summary"},
                {OrganizerNameRole, "organizerName"},
                {OrganizerEmailRole, "organizerEmail"},
                {OrganizerRoomRole, "organizerRoom"},
                {OrganizerConferenceNumberRole, "organizerConferenceNumber"},
                {ReadyToJoinRole, "readyToJoin"},
                {RunningRole, "running"},
                {CallOnlyRole, "callOnly"}};
    }

    // Joins the meeting of that row.
    Q_INVOKABLE void joinEvent(int row) {
        if (row >= 0 && row < m_Events.size()) m_Joined << row;
    }
    // Control face: the rows joined, in order.
    QList<int> joinedRows() const { return m_Joined; }

    // Control face: what a fetch answered.
    void setEvents(const QList<CalendarEvent>& events) {
        beginResetModel();
        m_Events = events;
        endResetModel();
        if (!m_Ready) {
            m_Ready = true;
            emit readyChanged();
        }
    }

signals:
    void readyChanged();

private:
    QList<CalendarEvent> m_Events;
    QList<int> m_Joined;
    bool m_Ready = false;
};

// The room's calendar: its events and the words that find dial-in details
// in an invitation.
class CalendarManager : public QObject {
    Q_OBJECT
public:
    explicit CalendarManager(QObject* parent = nullptr)
        : QObject(parent), m_Events(new CalendarEventModel(this)), m_OAuth2(new OAuth2Handler(this)) {}

    QAbstractItemModel* getEventModel() const { return m_Events; }
    // Control face.
    CalendarEventModel* eventModel() const { return m_Events; }
    OAuth2Handler* getOAuth2Handler() const { return m_OAuth2; }
    void setTranslations(const QStringList& myRoomNames, const QStringList& roomNames,
                         const QStringList& keywords) {
        m_Translations.append({myRoomNames, roomNames, keywords});
    }

    // Control face: the lists handed over, in order, and the fetches asked for.
    struct Translations {
        QStringList myRoomNames;
        QStringList roomNames;
        QStringList keywords;
    };
    QList<Translations> translations() const { return m_Translations; }
    int fetchCount() const { return m_Fetches; }

public slots:
    void fetchCalendarEvents() { ++m_Fetches; }

private:
    CalendarEventModel* m_Events;
    OAuth2Handler* m_OAuth2;
    QList<Translations> m_Translations;
    int m_Fetches = 0;
};

// Starts the screensaver of an idle room and ends it at the next input.
class ScreensaverHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool screensaverActive READ isScreensaverActive NOTIFY screensaverActiveChanged)
public:
    using QObject::QObject;

    bool isScreensaverActive() const { return m_Active; }
    // Control face.
    void setScreensaverActive(bool active) {
        if (active == m_Active) return;
        m_Active = active;
        emit screensaverActiveChanged();
    }
    int inputEvents() const { return m_Inputs; }

public slots:
    void onInputEvent() {
        ++m_Inputs;
        setScreensaverActive(false);
    }

signals:
    void screensaverActiveChanged();

private:
    bool m_Active = false;
    int m_Inputs = 0;
};

}  // namespace Calendar
}  // namespace Corlen
