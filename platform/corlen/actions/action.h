#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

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

private:
    int m_Id;
    int m_PropertyType;
    QList<ActionData> m_SubActions;
};

// Votes on whether actions may run; emits enable() when its verdict changes.
class Enabler : public QObject {
    Q_OBJECT
public:
    explicit Enabler(bool enabled = true, QObject* parent = nullptr);

    bool isEnabled() const { return m_Enabled; }
    // Control face.
    void setEnabled(bool enabled);

signals:
    void enable(const Corlen::Actions::Enabler* enabler);

private:
    bool m_Enabled;
};

// Watches how many communication sessions run; says when one too many does.
class CommsSessionWatcherEnabler : public Enabler {
    Q_OBJECT
public:
    using Enabler::Enabler;

signals:
    void commsSessionsLimitExceeded();
};

// An action offered for a source; triggering it announces the run.
class Action : public QObject {
    Q_OBJECT
public:
    enum Id {
        None = 0,
        AnswerCall = 1,
        EndCall = 2,
        Hold = 3,
        Call = 4,
        Chat = 5,
        VideoCall = 6,
        StartSharing = 7,
        CopyPhoneNumber = 12,
        SetAsFavorite = 13,
        RemoveFromFavorites = 14,
        ViewProfile = 15,
        EditProfile = 16,
        AddContact = 17,
        Subscribe = 18,
        Unsubscribe = 19,
        DeleteContact = 20,
    };
    Q_ENUM(Id)

    Action(const ActionData& data, Source* source, QObject* parent = nullptr);

    int getId() const { return m_Data.getId(); }
    const ActionData& getActionData() const { return m_Data; }
    Source* getSource() const { return m_Source; }
    bool isEnabled() const { return m_Enabled; }
    // True when every registered enabler allows the action.
    bool isEnabledByEnablers() const;
    void registerEnabler(const Enabler* enabler);
    void unregisterEnabler(const Enabler* enabler);
    // The QAction's trigger runs this action; with `track` its enabled state
    // follows this action's.
    void linkQAction(QAction* action, bool track);

    static bool isCommunicationAction(int id);
    static QString enumToString(int id);

    // Control face.
    void setEnabled(bool enabled);

public slots:
    void trigger();
    void trigger(const Corlen::Actions::ActionData& data);

signals:
    void enabled(bool enabled);
    void triggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);

private:
    ActionData m_Data;
    QPointer<Source> m_Source;
    QList<QPointer<const Enabler>> m_Enablers;
    bool m_Enabled = true;
};

}  // namespace Actions
}  // namespace Corlen
