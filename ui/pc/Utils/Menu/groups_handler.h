#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <initializer_list>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/utils/shared_pointer.h"

class QTimer;

namespace Corlen {
namespace Contacts {
class IGroup;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

class ActionsHelper;

namespace Menu {
class MenuModel;
}

// The Groups section of the Contacts menu: one entry per contact group in
// the user's order, each named after its group and opening the group's
// actions. Only the first and last groups' sub-menus depend on their place,
// so only the groups at the ends are refreshed when groups come, go or
// move. Ordering changes are gathered into one re-sort on the next turn.
class GroupsHandler : public QObject {
    Q_OBJECT
public:
    GroupsHandler(Utils::Menu::MenuModel* menu,
                  Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  const Providers::Factory* factory, QObject* parent);
    ~GroupsHandler() override;

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContacts() const {
        return m_Contacts;
    }
    const Providers::Factory* getFactory() const { return m_Factory; }

    // Refreshes the sub-menus that depend on those positions; with removing
    // set, the positions' entries go as well.
    void updateThisAndNeighbourGroups(const std::initializer_list<int>& positions, bool removing);
    void move(int from, int to);
    void updateActions(Corlen::Contacts::IGroup* group) const;

public slots:
    void onGroupAdded(Corlen::Contacts::GroupPtr group);
    void onGroupRemoved(Corlen::Contacts::GroupPtr group);
    void onGroupQChangeTimerTimeout();

protected:
    bool event(QEvent* event) override;

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    Utils::ActionsHelper* m_ActionsHelper;
    QList<Corlen::Contacts::IGroup*> m_Groups;
    QTimer* m_GroupQChangeTimer;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    const Providers::Factory* m_Factory;
};

}  // namespace Utils
