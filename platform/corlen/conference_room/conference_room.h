#pragma once

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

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
    // The room's session behaviour: the meeting's title always shown, calls
    // with video, last names first.
    Q_PROPERTY(bool showMeetingTitle READ showMeetingTitle WRITE setShowMeetingTitle NOTIFY
                   showMeetingTitleChanged)
    Q_PROPERTY(bool callWithVideo READ callWithVideo WRITE setCallWithVideo NOTIFY callWithVideoChanged)
    Q_PROPERTY(bool showLastNameFirst READ showLastNameFirst WRITE setShowLastNameFirst NOTIFY
                   showLastNameFirstChanged)
public:
    // The keys of the room's values.
    enum Key { Language = 3 };

    using QObject::QObject;

    bool showMeetingTitle() const { return m_ShowMeetingTitle; }
    bool callWithVideo() const { return m_CallWithVideo; }
    bool showLastNameFirst() const { return m_ShowLastNameFirst; }
    void setShowMeetingTitle(bool on) { change(&m_ShowMeetingTitle, on, &ConferenceRoomHelper::showMeetingTitleChanged); }
    void setCallWithVideo(bool on) { change(&m_CallWithVideo, on, &ConferenceRoomHelper::callWithVideoChanged); }
    void setShowLastNameFirst(bool on) {
        change(&m_ShowLastNameFirst, on, &ConferenceRoomHelper::showLastNameFirstChanged);
    }
    // A value of the room by its key. The flag is the core's and changes
    // nothing here.
    QVariant getValue(int key) const { return m_Values.value(key); }
    virtual void setValue(int key, const QVariant& value, bool flag) {
        Q_UNUSED(flag)
        m_Values.insert(key, value);
    }

    bool isValidConfiguration() const { return m_ValidConfiguration; }
    bool isValidCalendarConfiguration() const { return m_ValidCalendarConfiguration; }
    // The room account's credentials and the device-management address.
    Corlen::Utils::Credentials::UserCredentials getRoomCredentials() const { return m_Credentials; }
    QString getTeqaAddress() const { return m_TeqaAddress; }

    // The room's provisioning, which the appliance's start and its sign-in
    // read. No provisioning service feeds these yet; tests set them as one
    // would.
    void setValidConfiguration(bool valid) { m_ValidConfiguration = valid; }
    void setValidCalendarConfiguration(bool valid) { m_ValidCalendarConfiguration = valid; }
    void setRoomAccount(const Corlen::Utils::Credentials::UserCredentials& credentials,
                        const QString& teqaAddress) {
        m_Credentials = credentials;
        m_TeqaAddress = teqaAddress;
    }

signals:
    void showMeetingTitleChanged();
    void callWithVideoChanged();
    void showLastNameFirstChanged();

private:
    void change(bool* member, bool on, void (ConferenceRoomHelper::*changed)()) {
        if (*member == on) return;
        *member = on;
        emit (this->*changed)();
    }

    bool m_ShowMeetingTitle = false;
    bool m_CallWithVideo = false;
    bool m_ShowLastNameFirst = false;
    QHash<int, QVariant> m_Values;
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
    Q_INVOKABLE virtual void closeCurrentSession();

    // The call ringing in the room, or null; answering or declining ends it.
    QObject* incomingCall() const { return m_Incoming; }
    bool isDismissed() const { return !m_DismissedBy.isEmpty(); }
    QString dismissedBy() const { return m_DismissedBy; }
    Q_INVOKABLE virtual void accept() { endIncoming(); }
    Q_INVOKABLE virtual void acceptAudioOnly() { endIncoming(); }
    Q_INVOKABLE virtual void decline() { endIncoming(); }

    bool callWithVideo() const;
    QAbstractItemModel* recentRooms() const;
    QString conferenceId() const { return m_ConferenceId; }
    QString sharerName() const { return m_SharerName; }
    bool isIdleEndRequested() const { return m_IdleEnd; }

    // Joins the contact's room as the meeting; joinRoomFailed() when the
    // contact has no address or its room cannot be joined.
    Q_INVOKABLE virtual void joinRoom(QObject* contact);
    // The fallback for a room that cannot be joined: a voice call to its owner.
    Q_INVOKABLE virtual void makeVoiceCall(QObject* contact);
    // The controls of the meeting's call.
    Q_INVOKABLE virtual void addCall();
    Q_INVOKABLE virtual void addVideoCall();
    Q_INVOKABLE virtual void endCall();
    Q_INVOKABLE virtual void addVideo();
    Q_INVOKABLE virtual void endVideo();
    // The room's answer to the idle-end request: the meeting goes on.
    Q_INVOKABLE virtual void cancelIdleEnd();

    // Where callWithVideo comes from; the helper is not owned.
    void setConferenceRoomHelper(Corlen::ConferenceRoomHelper* helper);

    // The meeting under way; a join or call makes it, a close ends it.
    void setCurrentSession(Corlen::Controllers::CommunicationSession* session);
    // What the room's services announce and its screen shows: a call
    // ringing, a dismissal (cleared with an empty name), rooms that refuse a
    // join, the rooms joined before, the meeting's dial-in number, who
    // shares, an idle meeting about to end. No service of the core feeds
    // them yet; tests set them as one would.
    void ring(const QString& name, const QString& number);
    void setDismissedBy(const QString& name);
    void setRoomUnavailable(const QString& jid) { m_UnavailableRooms << jid; }
    // Takes the contact over as the newest recent room.
    void addRecentRoom(Corlen::Contacts::IContact* contact);
    void setConferenceId(const QString& id);
    void setSharerName(const QString& name);
    void setIdleEndRequested(bool requested);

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
    void endIncoming();
    // The meeting's call, or null.
    Corlen::MediaEngine::CallBasePtr* currentCall() const;

    QPointer<Corlen::Controllers::CommunicationSession> m_Current;
    QPointer<ConferenceRoomIncomingCall> m_Incoming;
    QPointer<Corlen::ConferenceRoomHelper> m_Helper;
    Corlen::Contacts::ContactsImpl* m_RecentRooms;
    QStringList m_UnavailableRooms;
    QString m_DismissedBy;
    QString m_ConferenceId;
    QString m_SharerName;
    bool m_IdleEnd = false;
};

}  // namespace Controllers

namespace Calendar {

// The calendar service's sign-in.
class OAuth2Handler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY authenticatedChanged)
    // The sign-in page the set-up shows.
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
public:
    using QObject::QObject;

    QUrl url() const { return m_Url; }
    // The title of each page the sign-in loaded; the last one carries the
    // code, which no token service takes yet.
    Q_INVOKABLE virtual void onPageLoaded(QString title) { Q_UNUSED(title) }
    // The sign-in page and the outcome are the calendar service's: none
    // stands behind the handler yet, tests set them as one would.
    void setUrl(const QUrl& url) {
        m_Url = url;
        emit urlChanged();
    }
    void succeed() {
        setAuthenticated(true);
        emit authenticationSucceeded();
    }

    bool isAuthenticated() const { return m_Authenticated; }
    void setAuthenticated(bool authenticated) {
        if (authenticated == m_Authenticated) return;
        m_Authenticated = authenticated;
        emit authenticatedChanged();
    }

signals:
    void authenticatedChanged();
    void urlChanged();
    void authenticationSucceeded();

private:
    QUrl m_Url;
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

    // Joins the meeting of that row; no calendar service answers it yet.
    Q_INVOKABLE virtual void joinEvent(int row) { Q_UNUSED(row) }

    // What a fetch answered. No calendar service fetches yet; tests set the
    // events as one would.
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
    bool m_Ready = false;
};

// The calendars of the signed-in calendar account, one a row ("display"),
// and the one the room reads.
class CalendarListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int selectedIndex() const { return m_Selected; }
    Q_INVOKABLE virtual void calendarSelected(int index) {
        if (index < 0 || index >= m_Names.size() || index == m_Selected) return;
        m_Selected = index;
        emit selectedIndexChanged();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Names.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Names.size() || role != Qt::DisplayRole) return {};
        return m_Names.at(index.row());
    }

    // The account's calendars. No calendar service lists them yet; tests set
    // them as one would.
    void setCalendars(const QStringList& names) {
        beginResetModel();
        m_Names = names;
        endResetModel();
    }

signals:
    void selectedIndexChanged();

private:
    QStringList m_Names;
    int m_Selected = -1;
};

// The room's calendar: its events and the words that find dial-in details
// in an invitation.
class CalendarManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* oauth2Handler READ oauth2HandlerObject CONSTANT)
    Q_PROPERTY(QAbstractItemModel* calendarListModel READ calendarListModel CONSTANT)
public:
    explicit CalendarManager(QObject* parent = nullptr)
        : CalendarManager(new CalendarEventModel, new OAuth2Handler, new CalendarListModel, parent) {}

    QObject* oauth2HandlerObject() const { return m_OAuth2; }
    QAbstractItemModel* calendarListModel() const { return m_Calendars; }
    // Asks the account for its calendars; no calendar service answers yet.
    Q_INVOKABLE virtual void fetchCalendarList() {}
    // The account's calendars, where the answer goes.
    CalendarListModel* calendarList() const { return m_Calendars; }

    QAbstractItemModel* getEventModel() const { return m_Events; }
    // The room's events, where a fetch's answer goes.
    CalendarEventModel* eventModel() const { return m_Events; }
    OAuth2Handler* getOAuth2Handler() const { return m_OAuth2; }
    // The words, in the user's language, that find dial-in details in an
    // invitation; nothing reads invitations yet.
    virtual void setTranslations(const QStringList& myRoomNames, const QStringList& roomNames,
                                 const QStringList& keywords) {
        Q_UNUSED(myRoomNames) Q_UNUSED(roomNames) Q_UNUSED(keywords)
    }

public slots:
    // Asks the calendar for the room's events; no calendar service answers yet.
    virtual void fetchCalendarEvents() {}

protected:
    // The parts a calendar service fills, taken over.
    CalendarManager(CalendarEventModel* events, OAuth2Handler* oauth2, CalendarListModel* calendars,
                    QObject* parent)
        : QObject(parent), m_Events(events), m_OAuth2(oauth2), m_Calendars(calendars) {
        m_Events->setParent(this);
        m_OAuth2->setParent(this);
        m_Calendars->setParent(this);
    }

private:
    CalendarEventModel* m_Events;
    OAuth2Handler* m_OAuth2;
    CalendarListModel* m_Calendars;
};

// Starts the screensaver of an idle room and ends it at the next input.
class ScreensaverHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool screensaverActive READ isScreensaverActive NOTIFY screensaverActiveChanged)
public:
    using QObject::QObject;

    bool isScreensaverActive() const { return m_Active; }
    // Nothing in the core watches the room for idleness yet; tests start the
    // screensaver as an idle watch would.
    void setScreensaverActive(bool active) {
        if (active == m_Active) return;
        m_Active = active;
        emit screensaverActiveChanged();
    }

public slots:
    void onInputEvent() { setScreensaverActive(false); }

signals:
    void screensaverActiveChanged();

private:
    bool m_Active = false;
};

}  // namespace Calendar
}  // namespace Corlen
