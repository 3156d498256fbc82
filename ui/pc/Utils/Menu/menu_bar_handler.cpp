#include "ui/pc/Utils/Menu/menu_bar_handler.h"

namespace Utils {
namespace {
MenuBarHandler* gApplicationHandler = nullptr;
}

MenuBarHandler::MenuBarHandler(QObject* parent) : QObject(parent) {
    if (!gApplicationHandler) gApplicationHandler = this;
}

MenuBarHandler::~MenuBarHandler() {
    if (gApplicationHandler == this) gApplicationHandler = nullptr;
}

MenuBarHandler* MenuBarHandler::getApplicationHandler() { return gApplicationHandler; }

void MenuBarHandler::setWindowAndTextFieldHandler(QObject* window,
                                                  const TextFieldActionsHandler* handler,
                                                  bool active) {
    m_Reports.append({window, handler, active});
}

}  // namespace Utils
