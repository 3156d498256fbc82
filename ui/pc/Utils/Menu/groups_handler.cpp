#include "ui/pc/Utils/Menu/groups_handler.h"

#include <QAction>
#include <QEvent>
#include <QSet>
#include <QTimer>

#include "ovra/core/assert.h"
#include "platform/corlen/contact_list/igroup.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_item_bindings.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/groups_handler")

namespace Utils {

using Corlen::Contacts::IGroup;

GroupsHandler::GroupsHandler(Menu::MenuModel* menu,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Providers::Factory* factory, QObject* parent)
    : QObject(parent),
      m_Menu(menu),
      m_ActionsHelper(new ActionsHelper(contacts, factory)),
      m_GroupQChangeTimer(new QTimer(this)),
      m_Contacts(contacts),
      m_Factory(factory) {
    OVRA_INFO << this;
    OVRA_ASSERT_RETURN(m_Menu);
    Corlen::Contacts::Contacts* cm = contacts.data();
    OVRA_ASSERT_RETURN(cm);
    PONDREL_CONNECT_CHECK(3, connect(cm, SIGNAL(groupAdded(Corlen::Contacts::GroupPtr)), this,
                                     SLOT(onGroupAdded(Corlen::Contacts::GroupPtr))));
    PONDREL_CONNECT_CHECK(3, connect(cm, SIGNAL(groupRemoved(Corlen::Contacts::GroupPtr)), this,
                                     SLOT(onGroupRemoved(Corlen::Contacts::GroupPtr))));
    m_GroupQChangeTimer->setSingleShot(true);
    PONDREL_CONNECT_CHECK(3, connect(m_GroupQChangeTimer, SIGNAL(timeout()), this,
                                     SLOT(onGroupQChangeTimerTimeout())));
    for (IGroup* group : cm->getGroups()) onGroupAdded(group);
}

GroupsHandler::~GroupsHandler() {
    OVRA_INFO << this;
    delete m_ActionsHelper;
}

bool GroupsHandler::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        for (IGroup* group : qAsConst(m_Groups)) updateActions(group);
    return QObject::event(event);
}

void GroupsHandler::onGroupAdded(Corlen::Contacts::GroupPtr group) {
    IGroup* gPtr = group.data();
    OVRA_ASSERT_RETURN(gPtr);
    // All contacts and the favourites have places of their own elsewhere.
    if (gPtr->getId() == IGroup::kFavoritesId || gPtr->getId() == IGroup::kMyContactsId) return;
    PONDREL_CONNECT_CHECK(
        4, connect(gPtr, SIGNAL(qValueChanged()), m_GroupQChangeTimer, SLOT(start())));

    // Before the first group of an equal or greater value.
    int position = 0;
    while (position < m_Groups.size() && m_Groups.at(position)->getPosition() < gPtr->getPosition())
        ++position;
    m_Groups.insert(position, gPtr);
    Menu::MenuItem* entry = m_Menu->createItem(QString());
    m_Menu->addMenuItem(entry, position);
    Menu::followText(entry, gPtr, "name");
    updateThisAndNeighbourGroups({position}, false);
    OVRA_DEBUG << "added ( " << gPtr << " ) with name: " << gPtr->getName();
}

void GroupsHandler::onGroupRemoved(Corlen::Contacts::GroupPtr removed) {
    IGroup* group = removed.data();
    OVRA_ASSERT_RETURN(group);
    OVRA_DEBUG << "removed ( " << group << " ) with name: " << group->getName();
    disconnect(group, SIGNAL(qValueChanged()), m_GroupQChangeTimer, SLOT(start()));
    updateThisAndNeighbourGroups({static_cast<int>(m_Groups.indexOf(group))}, true);
    m_Groups.removeAll(group);
}

void GroupsHandler::updateThisAndNeighbourGroups(const std::initializer_list<int>& positions,
                                                 bool removing) {
    QSet<IGroup*> refreshed;
    const int last = m_Groups.size() - 1;
    for (int index : positions) {
        OVRA_ASSERT_CONTINUE(index != -1);
        if (index != 0 && index != last) continue;
        refreshed << m_Groups.value(index - 1, nullptr) << m_Groups.value(index + 1, nullptr);
        if (!removing) refreshed << m_Groups.value(index, nullptr);
    }
    refreshed.remove(nullptr);
    for (IGroup* group : qAsConst(refreshed)) updateActions(group);
    if (removing)
        for (int index : positions) m_Menu->removeMenuItem(index);
}

void GroupsHandler::updateActions(IGroup* group) const {
    Menu::MenuItem* menuItem = m_Menu ? m_Menu->getItemAt(m_Groups.indexOf(group)) : nullptr;
    OVRA_ASSERT_RETURN(menuItem);
    Menu::MenuModel* menuModel = menuItem->getCreateMenuModel(false);
    OVRA_ASSERT_RETURN(menuModel);
    menuModel->clear();
    OVRA_ASSERT_RETURN(m_ActionsHelper);
    for (QAction* action : m_ActionsHelper->createGroupActions(group, nullptr, false)) {
        Menu::MenuItem* item = menuModel->createItem(QString());
        action->setParent(item);
        new Menu::MenuItemAdapter(item, action);
        menuModel->addMenuItem(item, -1);
    }
}

// Two passes: the first group of the greatest value goes last, then a
// selection sort by ascending value.
void GroupsHandler::onGroupQChangeTimerTimeout() {
    OVRA_CHECK(m_Groups.count() == m_Menu->rowCount());
    OVRA_DEBUG << "groups: " << m_Groups.count() << " / " << m_Menu->rowCount();
    int greatest = 0;
    for (int i = 1; i < m_Groups.size(); ++i)
        if (m_Groups.at(i)->getPosition() > m_Groups.at(greatest)->getPosition()) greatest = i;
    if (!m_Groups.isEmpty() && greatest != m_Groups.size() - 1) move(greatest, m_Groups.size() - 1);

    for (int j = 0; j < m_Groups.size(); ++j) {
        int smallest = j;
        for (int i = j + 1; i < m_Groups.size(); ++i)
            if (m_Groups.at(i)->getPosition() < m_Groups.at(smallest)->getPosition()) smallest = i;
        if (smallest != j) move(smallest, j);
    }
}

void GroupsHandler::move(int from, int to) {
    m_Groups.move(from, to);
    m_Menu->moveItem(from, to);
    updateThisAndNeighbourGroups({from, to}, false);
}

}  // namespace Utils
