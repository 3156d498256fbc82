#pragma once

#include <QObject>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

namespace Menu {
class MenuModel;
}

// The call settings of the main window's tool bar and of the Calls menu,
// which show the very same entries. Least form: its menu stays empty until
// a caller fills it; completed with the client service helpers.
class CallSettingsToolbarHelper : public QObject {
    Q_OBJECT
public:
    CallSettingsToolbarHelper(Corlen::Sessions::SessionManagerBase* session, QObject* parent);

    // The helper's own entries, shared with every menu they are put into.
    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    // Appends every entry of the helper's menu, separators included.
    void insertCallSettingsMenuItems(Utils::Menu::MenuModel* menu);

private:
    Corlen::Sessions::SessionManagerBase* m_Session;
    Utils::Menu::MenuModel* m_Menu;
};

}  // namespace Utils
