#include "ui/pc/Utils/Menu/current_communications_handler.h"

#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {

CurrentCommunicationsHandler::CurrentCommunicationsHandler(
    Menu::MenuModel* menu, const MenuActionStore& store, const CommunicationsWindowManager* manager,
    const Corlen::Controllers::CommsSessionController* controller, QObject* parent)
    : QObject(parent), m_Menu(menu), m_Store(store), m_Manager(manager), m_Controller(controller) {}

}  // namespace Utils
