#pragma once

#include <QList>
#include <QStringList>

#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/contact_list/icontact.h"

namespace TestSupport {

// The room's helper, keeping the flag each value was stored with.
class RecordingConferenceRoomHelper : public Corlen::ConferenceRoomHelper {
public:
    using ConferenceRoomHelper::ConferenceRoomHelper;

    void setValue(int key, const QVariant& value, bool flag) override {
        m_Flags << flag;
        ConferenceRoomHelper::setValue(key, value, flag);
    }
    QList<bool> valueFlags() const { return m_Flags; }

private:
    QList<bool> m_Flags;
};

// The meeting controller, writing down what the room's screen asked of it
// before doing it: the requests "join <jid>", "voice <jid>", "addCall",
// "addVideoCall", "endCall", "addVideo", "endVideo", "cancelIdleEnd"; the
// answers to a ringing call, "accept", "acceptAudioOnly", "decline"; the
// closes of the meeting.
class RecordingConferenceRoomController : public Corlen::Controllers::ConferenceRoomCommsSessionController {
public:
    using Base = Corlen::Controllers::ConferenceRoomCommsSessionController;
    using Base::Base;

    void closeCurrentSession() override {
        ++m_Closes;
        Base::closeCurrentSession();
    }
    void accept() override {
        m_Answers << QStringLiteral("accept");
        Base::accept();
    }
    void acceptAudioOnly() override {
        m_Answers << QStringLiteral("acceptAudioOnly");
        Base::acceptAudioOnly();
    }
    void decline() override {
        m_Answers << QStringLiteral("decline");
        Base::decline();
    }
    void joinRoom(QObject* contact) override {
        m_Requests << QStringLiteral("join ") + jidOf(contact);
        Base::joinRoom(contact);
    }
    void makeVoiceCall(QObject* contact) override {
        m_Requests << QStringLiteral("voice ") + jidOf(contact);
        Base::makeVoiceCall(contact);
    }
    void addCall() override {
        m_Requests << QStringLiteral("addCall");
        Base::addCall();
    }
    void addVideoCall() override {
        m_Requests << QStringLiteral("addVideoCall");
        Base::addVideoCall();
    }
    void endCall() override {
        m_Requests << QStringLiteral("endCall");
        Base::endCall();
    }
    void addVideo() override {
        m_Requests << QStringLiteral("addVideo");
        Base::addVideo();
    }
    void endVideo() override {
        m_Requests << QStringLiteral("endVideo");
        Base::endVideo();
    }
    void cancelIdleEnd() override {
        m_Requests << QStringLiteral("cancelIdleEnd");
        Base::cancelIdleEnd();
    }

    QStringList requests() const { return m_Requests; }
    QStringList answers() const { return m_Answers; }
    int closes() const { return m_Closes; }

private:
    static QString jidOf(QObject* object) {
        auto* contact = qobject_cast<Corlen::Contacts::IContact*>(object);
        return contact ? contact->getJid() : QString();
    }

    QStringList m_Requests;
    QStringList m_Answers;
    int m_Closes = 0;
};

// A calendar's events, keeping the rows the room asked to join.
class RecordingCalendarEvents : public Corlen::Calendar::CalendarEventModel {
public:
    using CalendarEventModel::CalendarEventModel;
    void joinEvent(int row) override { m_Joined << row; }
    QList<int> joinedRows() const { return m_Joined; }

private:
    QList<int> m_Joined;
};

// An account's calendars, keeping every choice the set-up made.
class RecordingCalendarList : public Corlen::Calendar::CalendarListModel {
public:
    using CalendarListModel::CalendarListModel;
    void calendarSelected(int index) override {
        m_Selections << index;
        CalendarListModel::calendarSelected(index);
    }
    QList<int> selections() const { return m_Selections; }

private:
    QList<int> m_Selections;
};

// A calendar sign-in, keeping the title of each page the sign-in loaded.
class RecordingOAuth2Handler : public Corlen::Calendar::OAuth2Handler {
public:
    using OAuth2Handler::OAuth2Handler;
    void onPageLoaded(QString title) override { m_Titles << title; }
    QStringList pageTitles() const { return m_Titles; }

private:
    QStringList m_Titles;
};

// The room's calendar over recording parts, counting the fetches asked for
// and keeping the word lists handed over.
class RecordingCalendarManager : public Corlen::Calendar::CalendarManager {
public:
    struct Translations {
        QStringList myRoomNames;
        QStringList roomNames;
        QStringList keywords;
    };

    explicit RecordingCalendarManager(QObject* parent = nullptr)
        : RecordingCalendarManager(new RecordingCalendarEvents, new RecordingOAuth2Handler,
                                   new RecordingCalendarList, parent) {}

    void fetchCalendarList() override { ++m_ListFetches; }
    void fetchCalendarEvents() override { ++m_Fetches; }
    void setTranslations(const QStringList& myRoomNames, const QStringList& roomNames,
                         const QStringList& keywords) override {
        m_Translations.append({myRoomNames, roomNames, keywords});
    }

    RecordingCalendarEvents* events() const { return m_RecordingEvents; }
    RecordingCalendarList* calendars() const { return m_RecordingCalendars; }
    RecordingOAuth2Handler* signIn() const { return m_RecordingSignIn; }
    int calendarListFetches() const { return m_ListFetches; }
    int fetchCount() const { return m_Fetches; }
    QList<Translations> translations() const { return m_Translations; }

private:
    RecordingCalendarManager(RecordingCalendarEvents* events, RecordingOAuth2Handler* signIn,
                             RecordingCalendarList* calendars, QObject* parent)
        : CalendarManager(events, signIn, calendars, parent),
          m_RecordingEvents(events),
          m_RecordingSignIn(signIn),
          m_RecordingCalendars(calendars) {}

    RecordingCalendarEvents* m_RecordingEvents;
    RecordingOAuth2Handler* m_RecordingSignIn;
    RecordingCalendarList* m_RecordingCalendars;
    int m_ListFetches = 0;
    int m_Fetches = 0;
    QList<Translations> m_Translations;
};

}  // namespace TestSupport
