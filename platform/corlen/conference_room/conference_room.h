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
namespace Controllers {
class CommunicationSession;
}

// What the core knows of the meeting-room computer it runs on: whether its
// configuration and calendar configuration are usable, and the room account
// it signs in with.
class ConferenceRoomHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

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

private:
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
// time.
class ConferenceRoomCommsSessionController : public CommsSessionController {
    Q_OBJECT
    Q_PROPERTY(bool sessionActive READ isSessionActive NOTIFY sessionActiveChanged)
    Q_PROPERTY(QObject* incomingCall READ incomingCall NOTIFY incomingCallChanged)
    Q_PROPERTY(bool dismissed READ isDismissed NOTIFY dismissedChanged)
    Q_PROPERTY(QString dismissedBy READ dismissedBy NOTIFY dismissedChanged)
public:
    using CommsSessionController::CommsSessionController;

    // The meeting under way, or null.
    Corlen::Controllers::CommunicationSession* getCurrentSession() const { return m_Current; }
    bool isSessionActive() const { return m_Current != nullptr; }
    // Ends the current meeting.
    Q_INVOKABLE void closeCurrentSession() {
        ++m_Closes;
        setCurrentSession(nullptr);
    }

    // Control face.
    void setCurrentSession(Corlen::Controllers::CommunicationSession* session) {
        if (session == m_Current) return;
        m_Current = session;
        emit sessionActiveChanged();
    }
    int closeCount() const { return m_Closes; }

    // The call ringing in the room, or null; answering or declining ends it.
    QObject* incomingCall() const { return m_Incoming; }
    bool isDismissed() const { return !m_DismissedBy.isEmpty(); }
    QString dismissedBy() const { return m_DismissedBy; }
    Q_INVOKABLE void accept() { endIncoming(&m_VideoAccepts); }
    Q_INVOKABLE void acceptAudioOnly() { endIncoming(&m_AudioAccepts); }
    Q_INVOKABLE void decline() { endIncoming(&m_Declines); }

    // Control face.
    void ring(const QString& name, const QString& number) {
        delete m_Incoming.data();
        m_Incoming = new ConferenceRoomIncomingCall(name, number, this);
        emit incomingCallChanged();
    }
    // The room was dismissed from its meeting, by whom; cleared with an empty name.
    void setDismissedBy(const QString& name) {
        m_DismissedBy = name;
        emit dismissedChanged();
    }
    int videoAccepts() const { return m_VideoAccepts; }
    int audioAccepts() const { return m_AudioAccepts; }
    int declines() const { return m_Declines; }

signals:
    void sessionActiveChanged();
    void incomingCallChanged();
    void dismissedChanged();

private:
    void endIncoming(int* counter) {
        if (!m_Incoming) return;
        ++*counter;
        m_Incoming->deleteLater();
        m_Incoming = nullptr;
        emit incomingCallChanged();
    }

    QPointer<Corlen::Controllers::CommunicationSession> m_Current;
    QPointer<ConferenceRoomIncomingCall> m_Incoming;
    QString m_DismissedBy;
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
