#include "ui/pc/Utils/Menu/call_security_handler.h"

#include <QStringListModel>

#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {

CallSecurityHandler::CallSecurityHandler(Menu::MenuModel* menu, QStringListModel* model,
                                         QObject* parent)
    : QObject(parent), m_Menu(menu), m_Model(model) {}

}  // namespace Utils
