#include "ui/pc/Providers/default_call_action_provider.h"

#include <QAction>
#include <QMenu>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Providers/default_call_action_provider")

namespace Providers {
namespace {

using CoreAction = Corlen::Actions::Action;

constexpr char kDefaultCallActionKey[] = "settings/defaultCallAction";

// The core call action of each kind, in the menu's order.
const struct {
    DefaultCallActionId kind;
    CoreAction::Id core;
} kKinds[] = {
    {CallAction, CoreAction::Call},
    {CallFromPhoneAction, CoreAction::CallFromPhone},
    {VideoCallAction, CoreAction::VideoCall},
};

}  // namespace

DefaultCallActionId toDefaultCallAction(CoreAction::Id id) {
    for (const auto& kind : kKinds)
        if (kind.core == id) return kind.kind;
    return NoCallAction;
}

DefaultCallActionProvider::DefaultCallActionProvider(QObject* parent)
    : Corlen::Actions::Source(parent),
      m_Accepted({CoreAction::Call, CoreAction::VideoCall, CoreAction::CallFromPhone}) {
    for (const auto& kind : kKinds) addAction(kind.kind, new QAction(this));
}

DefaultCallActionProvider::~DefaultCallActionProvider() {
    qDeleteAll(m_Actions);
    m_Actions.clear();
    delete m_Menu;
    delete m_CoreProvider;
}

QAction* DefaultCallActionProvider::addAction(DefaultCallActionId id, QAction* action) {
    delete m_Actions.take(id);
    action->setCheckable(true);
    action->setChecked(false);
    m_Actions.insert(id, action);
    action->setText(getActionText(id));
    PONDREL_CONNECT_CHECK(3, connect(action, SIGNAL(triggered()), this, SLOT(actionTriggered())));
    return action;
}

void DefaultCallActionProvider::initialize(Factory* factory) {
    if (!factory) return;
    Corlen::Actions::Provider* provider = factory->createActionsProvider(this, true);
    if (provider != m_CoreProvider) {
        delete m_CoreProvider;
        m_CoreProvider = provider;
    }
    QList<int> accepted;
    for (CoreAction::Id id : m_Accepted) accepted << id;
    m_CoreProvider->setAcceptedActions(accepted, true);
    m_CoreProvider->setActionSource(this);

    QList<CoreAction::Id> available;
    for (const auto& kind : kKinds)
        if (getCreateDefaultAction(kind.core)) available << kind.core;
    OVRA_TRACE << "Acceptable actions count: " << available.size();

    const auto stored = static_cast<CoreAction::Id>(
        Corlen::Settings(Corlen::Settings::User)
            .value(QLatin1String(kDefaultCallActionKey), static_cast<int>(CoreAction::Call))
            .toInt());
    m_Default = available.contains(stored) ? stored
                : available.isEmpty()      ? CoreAction::None
                                           : available.first();
    OVRA_DEBUG << "Selecting defaul action to be: " << static_cast<int>(m_Default);
    emit defaultCallActionChanged(m_Default);
}

QAction* DefaultCallActionProvider::getCreateDefaultAction(CoreAction::Id id) {
    const DefaultCallActionId kind = toDefaultCallAction(id);
    if (m_CoreProvider && m_CoreProvider->getActionById(id)) {
        QAction* action = m_Actions.value(kind);
        if (action) m_CoreProvider->linkQAction(action, id);
        return action;
    }
    if (QAction* dropped = m_Actions.take(kind)) dropped->deleteLater();
    return nullptr;
}

QMenu* DefaultCallActionProvider::getCreateDefaultCallMenu() {
    if (m_Menu) return m_Menu;
    m_Menu = new QMenu(getMenuTitle());
    int entries = 0;
    for (const auto& kind : kKinds) {
        if (QAction* action = m_Actions.value(kind.kind)) {
            m_Menu->addAction(action);
            ++entries;
        }
    }
    if (entries < 2) {
        delete m_Menu;
        return nullptr;
    }
    setSelectedAction();
    return m_Menu;
}

QString DefaultCallActionProvider::getMenuTitle() const { return tr("Dialing Service"); }

QAction* DefaultCallActionProvider::getAction(DefaultCallActionId id) const {
    return m_Actions.value(id);
}

QAction* DefaultCallActionProvider::getAction(CoreAction::Id id) const {
    return getAction(toDefaultCallAction(id));
}

QString DefaultCallActionProvider::getActionText(DefaultCallActionId id) const {
    switch (id) {
        case CallAction: return tr("Call");
        case CallFromPhoneAction: return tr("Call from Phone");
        case VideoCallAction: return tr("Video Call");
        case NoCallAction: break;
    }
    return QString();
}

void DefaultCallActionProvider::languageChanged() {
    if (m_Menu) m_Menu->setTitle(getMenuTitle());
    for (auto it = m_Actions.cbegin(); it != m_Actions.cend(); ++it)
        it.value()->setText(getActionText(it.key()));
}

QList<Corlen::Actions::ActionData> DefaultCallActionProvider::getActions() const {
    QList<Corlen::Actions::ActionData> actions;
    for (CoreAction::Id id : m_Accepted) actions << Corlen::Actions::ActionData(id);
    return actions;
}

int DefaultCallActionProvider::getSourceType() const { return DefaultCallSource; }

void DefaultCallActionProvider::actionTriggered() {
    auto* action = qobject_cast<QAction*>(sender());
    OVRA_ASSERT_RETURN(action);
    CoreAction::Id chosen = m_Default;
    for (const auto& kind : kKinds)
        if (m_Actions.value(kind.kind) == action) chosen = kind.core;
    if (chosen != m_Default) {
        m_Default = chosen;
        emit defaultCallActionChanged(chosen);
    }
    setSelectedAction();
}

void DefaultCallActionProvider::setSelectedAction() {
    for (QAction* action : qAsConst(m_Actions)) action->setChecked(false);
    if (!m_Menu || m_Default == CoreAction::None) return;
    if (QAction* selected = getAction(m_Default)) selected->setChecked(true);
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QLatin1String(kDefaultCallActionKey), static_cast<int>(m_Default));
}

}  // namespace Providers
