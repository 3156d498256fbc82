#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

namespace Corlen {
namespace Actions {

class Source;

// One action on a source, as the source lists it.
class ActionData {
public:
    // Ids are Action::Id values.
    explicit ActionData(int id = 0, int propertyType = 0);

    int getId() const { return m_Id; }
    int getPropertyType() const { return m_PropertyType; }
    const QList<ActionData>& getSubActions() const { return m_SubActions; }
    void addSubAction(const ActionData& action) { m_SubActions.append(action); }
    // Whether the source allows the action; an action made from it starts so.
    bool isEnabled() const { return m_Enabled; }
    void setEnabled(bool enabled) { m_Enabled = enabled; }
    // Whether the run waits for the user's confirmation (1) or not.
    int getConfirmState() const { return m_ConfirmState; }
    bool awaitsConfirmation() const { return m_ConfirmState == 1; }
    void setConfirmState(int state) { m_ConfirmState = state; }

private:
    int m_Id;
    int m_PropertyType;
    int m_ConfirmState = 0;
    QList<ActionData> m_SubActions;
    bool m_Enabled = true;
};

// Votes on whether actions may run: one verdict for every action, which a
// verdict for one action id overrides. Emits enable() when a verdict changes.
class Enabler : public QObject {
    Q_OBJECT
public:
    explicit Enabler(bool enabled = true, QObject* parent = nullptr);

    bool isEnabled() const { return m_Enabled; }
    bool isEnabled(int actionId) const { return m_ByAction.value(actionId, m_Enabled); }
    // The verdicts. No service of the core votes through them yet (the call
    // services' and the session limit's enablers wait for theirs); tests vote
    // as one would.
    void setEnabled(bool enabled);
    void setEnabled(int actionId, bool enabled);

signals:
    void enable(const Corlen::Actions::Enabler* enabler);

private:
    bool m_Enabled;
    QHash<int, bool> m_ByAction;
};

// Watches how many communication sessions run; says when one too many does.
class CommsSessionWatcherEnabler : public Enabler {
    Q_OBJECT
public:
    using Enabler::Enabler;

signals:
    void commsSessionsLimitExceeded();
};

// Votes on the call actions while the account's call services are usable.
class CallServicesEnabler : public Enabler {
    Q_OBJECT
public:
    using Enabler::Enabler;

    // The feature codes dialled to take back a parked call and to pull a
    // call over from another of the user's phones.
    QString getRetrieveCallParkCode() const { return m_RetrieveCallParkCode; }
    QString getCallPullCode() const { return m_CallPullCode; }
    // The account's document names no feature codes yet, so nothing but
    // tests sets them.
    void setRetrieveCallParkCode(const QString& code) { m_RetrieveCallParkCode = code; }
    void setCallPullCode(const QString& code) { m_CallPullCode = code; }

private:
    QString m_RetrieveCallParkCode;
    QString m_CallPullCode;
};

// Votes on the e-mail actions by whether the desktop has a mail program.
class EmailEnabler : public Enabler {
    Q_OBJECT
public:
    using Enabler::Enabler;

    bool isDefaultMailAppSet() const { return m_DefaultMailApp; }

public slots:
    // The program's provider factory tells whether the desktop has one.
    void setDefaultMailApp(bool set) {
        if (set == m_DefaultMailApp) return;
        m_DefaultMailApp = set;
        emit hasDefaultMailAppChanged(set);
    }

signals:
    void hasDefaultMailAppChanged(bool set);

private:
    bool m_DefaultMailApp = false;
};

// An action offered for a source; triggering it announces the run.
class Action : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id READ getId CONSTANT)
    // Whether it may run now: its own state and its enablers'.
    Q_PROPERTY(bool runnable READ isRunnable NOTIFY enabled)
public:
    // The core's numbers; 10 and 21 are left free, menu-bar ids begin at 34.
    enum Id {
        None = 0,
        AnswerCall = 1,
        AnswerCallFromPhone = 2,
        Chat = 3,
        Call = 4,
        CallFromPhone = 5,
        VideoCall = 6,
        Share = 7,
        JoinRoom = 8,
        JoinHangout = 9,
        Email = 11,
        CopyPhoneNumber = 12,
        SetFavorite = 13,
        RemoveFavorite = 14,
        ViewProfile = 15,
        EditProfile = 16,
        AddContact = 17,
        Subscribe = 18,
        Unsubscribe = 19,
        DeleteContact = 20,
        CallPark = 22,
        RetrieveParkedCall = 23,
        RetrieveParkedCallWithPhone = 24,
        PullCall = 25,
        TestCall = 26,
        EndAllCalls = 27,
        EndAllChats = 28,
        Conference = 29,
        Transfer = 30,
        CopyGuestJoinLink = 31,
        ResetGuestJoinLink = 32,
        CallCenter = 33,
        // The contact card, as the contact lists name it.
        VCardContact = ViewProfile,
    };
    Q_ENUM(Id)

    Action(const ActionData& data, Source* source, QObject* parent = nullptr);

    int getId() const { return m_Data.getId(); }
    const ActionData& getActionData() const { return m_Data; }
    Source* getSource() const { return m_Source; }
    bool isEnabled() const { return m_Enabled; }
    // True when every registered enabler allows the action.
    bool isEnabledByEnablers() const;
    bool isRunnable() const { return mayRun(); }
    void registerEnabler(const Enabler* enabler);
    void unregisterEnabler(const Enabler* enabler);
    // The QAction's trigger runs this action, or the sub-action whose index
    // its "SUBMENU_ACTION" property holds; with `track` its enabled state
    // follows whether the action may run (its own state and its enablers').
    void linkQAction(QAction* action, bool track) const;

    static bool isCommunicationAction(int id);
    // Call, Call from Phone and Video Call: the actions that place a call.
    static bool isCallAction(int id);
    // Whether the number is one of the core's action ids.
    static bool isValid(int id);
    static QString enumToString(int id);

    // The action's own state, which its source's data starts; no source
    // switches an offered action later yet, tests do as one would.
    void setEnabled(bool enabled);

public slots:
    void trigger();
    void trigger(const Corlen::Actions::ActionData& data);

signals:
    // Whether the action may run, on every change.
    void enabled(bool enabled);
    void triggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);

private slots:
    void reevaluate();

private:
    bool mayRun() const { return m_Enabled && isEnabledByEnablers(); }
    void triggerFrom(const QObject* origin);

    ActionData m_Data;
    QPointer<Source> m_Source;
    QList<QPointer<const Enabler>> m_Enablers;
    bool m_Enabled;
    bool m_MayRun;
};

}  // namespace Actions
}  // namespace Corlen
