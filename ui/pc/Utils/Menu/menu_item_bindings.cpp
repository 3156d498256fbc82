#include "ui/pc/Utils/Menu/menu_item_bindings.h"

#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_item_bindings")

namespace Utils {
namespace Menu {

void castVote(MenuItem* menuItem, const Corlen::Utils::PropertyNotifier* notifier,
              NotifierVote vote) {
    AggregationEnabler* enabler = menuItem->getAggregator();
    const bool value = notifier->getAsBool();
    switch (vote) {
        case NotifierVote::Enabled:
            enabler->setEnabled(value, notifier);
            PONDREL_CONNECT_CHECK(
                4, QObject::connect(notifier, SIGNAL(changed(bool)), enabler, SLOT(setEnabled(bool))));
            break;
        case NotifierVote::Visible:
            enabler->setVisible(value, notifier);
            PONDREL_CONNECT_CHECK(
                4, QObject::connect(notifier, SIGNAL(changed(bool)), enabler, SLOT(setVisible(bool))));
            break;
        case NotifierVote::Hidden:
            enabler->setVisible(!value, notifier);
            PONDREL_CONNECT_CHECK(
                4, QObject::connect(notifier, SIGNAL(changed(bool)), enabler, SLOT(setHidden(bool))));
            break;
    }
}

void followText(MenuItem* menuItem, const QObject* source, const char* property) {
    auto* notifier = new Corlen::Utils::PropertyNotifier(source, property, QMetaType::QString, menuItem);
    new Corlen::Utils::PropertySetter(menuItem, "text", notifier, notifier);
}

}  // namespace Menu
}  // namespace Utils
