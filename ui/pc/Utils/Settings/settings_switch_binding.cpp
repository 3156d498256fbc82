#include "ui/pc/Utils/Settings/settings_switch_binding.h"

#include "ovra/core/assert.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/settings_switch_binding")

namespace Utils {
namespace Settings {

void bindSwitchToSetting(SettingsItem* item, Corlen::Settings::SettingsType scope, const QString& key,
                         bool defaultValue, bool inverted, QObject* owner) {
    const bool stored = Corlen::Settings(scope).value(key, defaultValue).toBool();
    item->setOn(stored != inverted);
    auto* value = new Corlen::Utils::SettingsValueBool(scope, key, item->isOn(), owner);
    if (!inverted) {
        PONDREL_CONNECT_CHECK(4, QObject::connect(value, SIGNAL(valueChanged(bool)), item, SLOT(setOn(bool))));
        PONDREL_CONNECT_CHECK(4, QObject::connect(item, SIGNAL(onChanged(bool)), value, SLOT(setValue(bool))));
        return;
    }
    PONDREL_CONNECT_CHECK(4, QObject::connect(value, &Corlen::Utils::SettingsValueBool::valueChanged, item,
                                     [item](bool on) { item->setOn(!on); }));
    PONDREL_CONNECT_CHECK(4, QObject::connect(item, &SettingsItem::onChanged, value,
                                     [value](bool on) { value->setValue(!on); }));
}

}  // namespace Settings
}  // namespace Utils
