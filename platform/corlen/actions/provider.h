#pragma once

#include <QList>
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

// Offers the actions of one source, limited to the accepted ids.
class Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(const Corlen::Configuration::Config* config = nullptr,
                      QObject* parent = nullptr);
    ~Provider() override;

    void setAcceptedActions(const QList<int>& ids, bool accept);
    void setActionSource(Source* source);
    Source* getActionSource() const { return m_Source; }
    // The action with that id offered for the source, or null.
    Action* getActionById(int id) const;
    Action* getAction(int index) const;
    int getActionCount() const { return m_Actions.size(); }
    void registerActionEnabler(const Enabler* enabler);
    void unregisterActionEnabler(const Enabler* enabler);
    void linkQAction(QAction* action, int id);
    const Corlen::Configuration::Config* getConfig() const { return m_Config; }

signals:
    void actionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);
    void actionConfirmationRequired(Corlen::Actions::Action& action,
                                    Corlen::Actions::ActionData& data);

private slots:
    void rebuild();

private:
    const Corlen::Configuration::Config* m_Config;
    QPointer<Source> m_Source;
    QList<int> m_Accepted;
    bool m_LimitToAccepted = false;
    QList<Action*> m_Actions;
    QList<QPointer<const Enabler>> m_Enablers;
};

// Makes providers; the program's provider factory derives from it.
class ActionsProviderFactory : public QObject {
    Q_OBJECT
public:
    explicit ActionsProviderFactory(const Corlen::Configuration::Config* config = nullptr,
                                    QObject* parent = nullptr);
    ~ActionsProviderFactory() override;

    // A new provider owned by parent.
    Provider* createActionsProvider(QObject* parent, bool flag) const;
    CommsSessionWatcherEnabler* getCommsSessionWatcherEnabler() const {
        return m_CommsSessionWatcherEnabler;
    }
    Enabler* getDefaultEmailAppEnabler() const { return m_DefaultEmailAppEnabler; }

private:
    const Corlen::Configuration::Config* m_Config;
    CommsSessionWatcherEnabler* m_CommsSessionWatcherEnabler;
    Enabler* m_DefaultEmailAppEnabler;
};

}  // namespace Actions
}  // namespace Corlen
