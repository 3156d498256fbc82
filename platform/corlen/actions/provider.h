#pragma once

#include <QAbstractListModel>
#include <functional>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>

#include "platform/corlen/actions/action.h"

class QAction;

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Actions {

class Source;

// Offers the actions of one source, limited to the accepted ids, as a list
// model with one action per row (the Action in ActionRole).
class Provider : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ActionRole = 333 };

    explicit Provider(const Corlen::Configuration::Config* config = nullptr,
                      QObject* parent = nullptr);
    ~Provider() override;

    void setAcceptedActions(const QList<int>& ids, bool accept);
    void setActionSource(Source* source);
    Source* getActionSource() const { return m_Source; }
    // The action with that id offered for the source, or null.
    Q_INVOKABLE Corlen::Actions::Action* getActionById(int id) const;
    // Whether an action of that id would be offered and enabled for a
    // source that offers it (what the source in hand offers aside).
    bool allowsAction(int id) const;
    // Runs the action of that id when the source offers it.
    void triggerAction(int id);
    // Runs the default call action (the list's double click and Enter).
    Q_INVOKABLE void triggerDefaultAction() { triggerAction(m_DefaultAction); }
    Action* getAction(int index) const;
    int getActionCount() const { return m_Actions.size(); }
    void registerActionEnabler(const Enabler* enabler);
    void unregisterActionEnabler(const Enabler* enabler);
    // The QAction runs the action of that id, also one offered later.
    void linkQAction(QAction* action, int id);
    const Corlen::Configuration::Config* getConfig() const { return m_Config; }
    // The call kind the main call button uses.
    void setDefaultAction(Action::Id id);
    // Ids this provider never offers, as a configuration that switches them
    // off would have it; the factory hands its own on.
    void setWithheldActions(const QList<int>& ids);
    Action::Id getDefaultAction() const { return m_DefaultAction; }
    // The call kinds the main call button may take, in the order tried.
    QList<Action::Id> getDefaultActions() const { return m_DefaultActions; }
    // Nothing in the core chooses them yet (a shortcut call then places
    // nothing); tests set them as the account's defaults would.
    void setDefaultActions(const QList<Action::Id>& ids) { m_DefaultActions = ids; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void actionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);
    void actionConfirmationRequired(Corlen::Actions::Action& action,
                                    Corlen::Actions::ActionData& data);
    void defaultActionChanged(Corlen::Actions::Action::Id id);

private slots:
    void rebuild();

private:
    bool passesFilters(int id) const;

    const Corlen::Configuration::Config* m_Config;
    QPointer<Source> m_Source;
    QList<int> m_Accepted;
    bool m_LimitToAccepted = false;
    QList<Action*> m_Actions;
    QList<QPointer<const Enabler>> m_Enablers;
    Action::Id m_DefaultAction = Action::None;
    QList<Action::Id> m_DefaultActions;
    QList<int> m_Withheld;
    QList<QPair<QPointer<QAction>, int>> m_Links;
};

// Makes providers; the program's provider factory derives from it.
class ActionsProviderFactory : public QObject {
    Q_OBJECT
public:
    explicit ActionsProviderFactory(const Corlen::Configuration::Config* config = nullptr,
                                    QObject* parent = nullptr);
    ~ActionsProviderFactory() override;

    // What runs a triggered action: the face above sets it (the session's
    // call and chat requests), so the actions never reach up to a session.
    using ActionRunner = std::function<void(Corlen::Actions::ActionData&, Corlen::Actions::Source&)>;
    void setActionRunner(ActionRunner run) { m_Run = std::move(run); }

    // A new provider owned by parent; its triggered actions go to the runner.
    virtual Provider* createActionsProvider(QObject* parent, bool flag) const;
    CommsSessionWatcherEnabler* getCommsSessionWatcherEnabler() const {
        return m_CommsSessionWatcherEnabler;
    }
    Enabler* getDefaultEmailAppEnabler() const { return m_DefaultEmailAppEnabler; }
    // Allows the call actions while the account's call services are usable.
    CallServicesEnabler* getCallServicesEnabler() const { return m_CallServicesEnabler; }
    // Ids that the providers made from now on never offer. No configuration
    // withholds a single action yet (the feature groups go by Helper); tests
    // withhold as one would.
    void setWithheldActions(const QList<int>& ids) { m_Withheld = ids; }

private:
    const Corlen::Configuration::Config* m_Config;
    CommsSessionWatcherEnabler* m_CommsSessionWatcherEnabler;
    Enabler* m_DefaultEmailAppEnabler;
    CallServicesEnabler* m_CallServicesEnabler;
    ActionRunner m_Run;
    QList<int> m_Withheld;
};

// Questions about actions that the configuration answers.
class Helper {
public:
    explicit Helper(const Corlen::Configuration::Config* config) : m_Config(config) {}

    // Whether the configuration enables the feature group of the action: the
    // call, video, chat and call-from-phone actions have groups of their own;
    // every other action is enabled. Without a configuration nothing is. The
    // stand-in answers the same whatever the two flags.
    bool isEnabledForGroup(int id, bool first, bool second) const;

private:
    const Corlen::Configuration::Config* m_Config;
};

}  // namespace Actions
}  // namespace Corlen
