#pragma once

#include <QPointer>

#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace PondrelTest {

// A menu model whose rows change while a menu reads them: the entry given
// to addOnNextRead is added at the end on the first read of a row after.
class MenuModelChangingOnRead : public Utils::Menu::MenuModel {
    Q_OBJECT
public:
    using Utils::Menu::MenuModel::MenuModel;
    void addOnNextRead(Utils::Menu::MenuItem* item) { m_Next = item; }
    // Read by the QML menus in place of the model's own.
    Q_INVOKABLE Utils::Menu::MenuItem* getItemAt(int index);

private:
    QPointer<Utils::Menu::MenuItem> m_Next;
};

}  // namespace PondrelTest
