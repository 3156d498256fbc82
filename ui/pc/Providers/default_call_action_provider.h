#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"

class QAction;
class QMenu;

namespace Corlen {
namespace Actions {
class Provider;
}
}  // namespace Corlen

namespace Providers {

class Factory;

// The call kinds the main call button can use.
enum DefaultCallActionId {
    CallAction = 0,
    CallFromPhoneAction = 1,
    VideoCallAction = 2,
    NoCallAction = 3,
};

DefaultCallActionId toDefaultCallAction(Corlen::Actions::Action::Id id);

// Keeps which call kind the main call button uses: one checkable QAction per
// kind the core offers, the "Dialing Service" menu of them, the choice kept
// in "settings/defaultCallAction" and announced by defaultCallActionChanged.
// It is the core provider's source, so the QActions run the core's calls.
class DefaultCallActionProvider : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit DefaultCallActionProvider(QObject* parent = nullptr);
    ~DefaultCallActionProvider() override;

    QAction* addAction(DefaultCallActionId id, QAction* action);
    void initialize(Providers::Factory* factory);
    // The kind's QAction, linked to the core action, when the core offers it;
    // a kind it does not offer is dropped for good.
    QAction* getCreateDefaultAction(Corlen::Actions::Action::Id id);
    // Null while fewer than two kinds are available.
    QMenu* getCreateDefaultCallMenu();
    QString getMenuTitle() const;
    QAction* getAction(DefaultCallActionId id) const;
    QAction* getAction(Corlen::Actions::Action::Id id) const;
    Corlen::Actions::Action::Id getDefaultAction() const { return m_Default; }
    QString getActionText(DefaultCallActionId id) const;
    void languageChanged();

public slots:
    QList<Corlen::Actions::ActionData> getActions() const override;
    int getSourceType() const override;
    void actionTriggered();
    void setSelectedAction();

signals:
    void defaultCallActionChanged(Corlen::Actions::Action::Id action);

private:
    QPointer<QMenu> m_Menu;
    QMap<DefaultCallActionId, QAction*> m_Actions;
    Corlen::Actions::Provider* m_CoreProvider = nullptr;
    const QList<Corlen::Actions::Action::Id> m_Accepted;
    Corlen::Actions::Action::Id m_Default = Corlen::Actions::Action::None;
};

}  // namespace Providers
