#include "tests/ui/pc/support/menu_model_changing_on_read.h"

namespace PondrelTest {

Utils::Menu::MenuItem* MenuModelChangingOnRead::getItemAt(int index) {
    if (m_Next) {
        Utils::Menu::MenuItem* next = m_Next;
        m_Next = nullptr;
        addMenuItem(next, -1);
    }
    return Utils::Menu::MenuModel::getItemAt(index);
}

}  // namespace PondrelTest
