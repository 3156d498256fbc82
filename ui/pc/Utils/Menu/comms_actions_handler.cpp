/*
 * Binds menu entries to the actions of a provider, by id, once at construction and again whenever
 * the session reports a new state, a video change or a change of active chat. Each pass walks the
 * layout's dynamic items, takes the entry from the store and the action from the provider, and
 * connects the two. Visibility and enabling go through the entry's aggregator, to which the action
 * and this handler each report separately.
 */
#include "ui/pc/Utils/Menu/comms_actions_handler.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/comms_actions_handler")

namespace Utils {

using Corlen::Actions::Action;

// The layout is copied, but the store is kept by reference and so has to outlive this handler. The
// provider is held weakly and may go first.
CommsActionsHandler::CommsActionsHandler(const MenuActionStore& store, const MenuBarLayout& layout,
                                         const Corlen::Controllers::CommunicationSession* session,
                                         const Corlen::Actions::Provider* provider, QObject* parent)
    : QObject(parent), m_Store(store), m_Layout(layout), m_ActionsProvider(provider) {
    OVRA_INFO << "CommsActionsHandler created " << this;
    PONDREL_CONNECT_CHECK(
        3, connect(session,
                   SIGNAL(sessionStateChanged(Corlen::Controllers::CommunicationSession*,
                                              unsigned int, unsigned int, bool, bool)),
                   this, SLOT(onCheckActions())));
    PONDREL_CONNECT_CHECK(
        3, connect(session,
                   SIGNAL(videoStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                            Corlen::MediaEngine::CallBasePtr::CallState)),
                   this, SLOT(onCheckActions())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(chatActiveChanged()), this,
                                     SLOT(onCheckActions())));
    // The signals tell only of later changes, so the first binding is made here.
    onCheckActions();
}

CommsActionsHandler::~CommsActionsHandler() { OVRA_INFO << "CommsActionsHandler destroyed " << this; }

void CommsActionsHandler::onCheckActions() {
    for (const MenuBarLayout::Item& layoutItem : m_Layout.getDynamicItems(true)) {
        // Only for this type is the item's id an Action::Id; the cast below would give a
        // meaningless id for another type.
        if (layoutItem.getType() != MenuBar::ItemType::ECorlenAction) {
            OVRA_ERROR << "invalid type: " << int(layoutItem.getType());
            OVRA_CHECK(false);
            continue;
        }
        const auto id = static_cast<Action::Id>(layoutItem.getId());
        Menu::MenuItem* menuItem = m_Store.getMenuItem(id);
        Action* action = nullptr;
        if (menuItem) {
            OVRA_ASSERT_CONTINUE(m_ActionsProvider);
            menuItem->setText(m_Store.getText(id, MenuBar::Context::EInvalid));
            action = m_ActionsProvider->getActionById(id);
            AggregationEnabler* enabler = menuItem->getAggregator();
            if (action) {
                // Bound afresh each time, so a trigger never doubles.
                disconnect(menuItem, nullptr, action, nullptr);
                disconnect(action, nullptr, enabler, nullptr);
                // Queued, so the action runs from the event loop and not inside the entry's own
                // signal, where it could change the menu being used.
                PONDREL_CONNECT_CHECK(5, connect(menuItem, SIGNAL(triggered()), action,
                                                 SLOT(trigger()), Qt::QueuedConnection));
                PONDREL_CONNECT_CHECK(4, connect(action, SIGNAL(enabled(bool)), enabler,
                                                 SLOT(setEnabled(bool))));
                // The connection above passes on later changes only, so the present state is
                // handed over by hand.
                enabler->setEnabled(action->isEnabled(), action);
            }
            // Without an action both values are false, and a later pass that finds the action
            // again sets them back to true.
            enabler->setVisible(action != nullptr, this);
            enabler->setEnabled(action != nullptr, this);
        }
        OVRA_TRACE << MenuActionStore::idName(id) << " item: " << (menuItem != nullptr)
                   << " action: " << (action != nullptr);
    }
}

}  // namespace Utils
