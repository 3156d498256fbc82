#include "ui/pc/Utils/Menu/groups_handler.h"

#include "platform/corlen/contacts/contacts.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {

GroupsHandler::GroupsHandler(Menu::MenuModel* menu,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Providers::Factory* factory, QObject* parent)
    : QObject(parent), m_Menu(menu), m_Contacts(contacts), m_Factory(factory) {}

}  // namespace Utils
