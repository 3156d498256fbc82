#include "ui/pc/Utils/call_settings_toolbar_helper.h"

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_model.h"

OVRA_LOG_SOURCE("ui/pc/Utils/call_settings_toolbar_helper")

namespace Utils {

CallSettingsToolbarHelper::CallSettingsToolbarHelper(Corlen::Sessions::SessionManagerBase* session,
                                                     QObject* parent)
    : QObject(parent), m_Session(session), m_Menu(new Menu::MenuModel(this)) {}

void CallSettingsToolbarHelper::insertCallSettingsMenuItems(Menu::MenuModel* menu) {
    OVRA_ASSERT_RETURN(menu);
    for (Menu::MenuItem* item : m_Menu->getItems()) menu->addMenuItem(item, -1);
}

}  // namespace Utils
