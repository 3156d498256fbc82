#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QStandardItemModel>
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

// The communication-session controller of a meeting room: one meeting at a
// time.
class ConferenceRoomCommsSessionController : public CommsSessionController {
    Q_OBJECT
    Q_PROPERTY(bool sessionActive READ isSessionActive NOTIFY sessionActiveChanged)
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

signals:
    void sessionActiveChanged();

private:
    QPointer<Corlen::Controllers::CommunicationSession> m_Current;
    int m_Closes = 0;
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

// The room's calendar: its events and the words that find dial-in details
// in an invitation.
class CalendarManager : public QObject {
    Q_OBJECT
public:
    explicit CalendarManager(QObject* parent = nullptr)
        : QObject(parent), m_Events(new QStandardItemModel(this)), m_OAuth2(new OAuth2Handler(this)) {}

    QAbstractItemModel* getEventModel() const { return m_Events; }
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
    QStandardItemModel* m_Events;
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
