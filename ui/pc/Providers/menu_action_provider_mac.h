#pragma once

#include <QPointer>

#include "ui/pc/Providers/menu_action_provider.h"

namespace Providers {

// The menu-action provider of the macOS layout: the dock menu, the
// parentless "Actions" menu with its "Retrieve Parked Call" and "Sort
// Contacts" sub-menus, and the main window's options menu, all made of the
// base class's actions.
class MenuActionProviderMac : public MenuActionProvider {
    Q_OBJECT
public:
    explicit MenuActionProviderMac(QObject* parent = nullptr);
    ~MenuActionProviderMac() override;

    void resetApplicationMenubar(bool sessionActive) override;
    void languageChanged() override;
    // The actions menu, null before the first reset.
    QMenu* getActionsMenu(bool flag) const override;
    // A new menu on every call; the caller owns it.
    QMenu* getOptionsMenu() const override;
    // Ask again after a reset: a reset deletes the previous dock menu.
    QMenu* getDockMenu() const override;

protected:
    // Refused with an error line when the menu exists already.
    void createActionsMenu();

private:
    void updateActionsMenu(bool sessionActive);
    void applyMenuTitles();
    // An entry of the options menu standing for a provider action.
    QAction* addMirror(QMenu* menu, MenuActionId id, bool followVisibility) const;

    QPointer<QMenu> m_ActionsMenu;
    QMenu* m_DockMenu = nullptr;
    QPointer<QMenu> m_ParkedCallMenu;
    QPointer<QMenu> m_SortMenu;
};

}  // namespace Providers
