/*
 * Fills a menu from a list of levels and keeps its check marks in step with it. Entry n of the
 * menu always stands for row n of the list when it is built, and the later updates rely on that
 * pairing. List and menu are held through weak pointers, so both slots first make sure that the
 * two still exist.
 */
#include "ui/pc/Utils/Menu/call_security_handler.h"

#include <QStringListModel>

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/call_security_handler")

namespace Utils {

namespace {

// The core's role that reads true for the level in force.
constexpr int kCurrentLevelRole = Qt::UserRole + 94;

// A row that gives no value for the role counts as not current, since an invalid QVariant converts
// to false.
bool isCurrentLevel(const QStringListModel* model, int row) {
    return model->data(model->index(row, 0), kCurrentLevelRole).toBool();
}

}  // namespace

CallSecurityHandler::CallSecurityHandler(Menu::MenuModel* menu, QStringListModel* model,
                                         QObject* parent)
    : QObject(parent), m_Menu(menu), m_Model(model) {
    OVRA_INFO << this << " menu: " << menu;
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(dataChanged(const QModelIndex&, const QModelIndex&)),
                                     this, SLOT(onDataChanged())));
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(modelReset()), this, SLOT(onModelChanged())));
    // Levels already in the list send no signal, so the menu is filled once here.
    onModelChanged();
}

CallSecurityHandler::~CallSecurityHandler() { OVRA_INFO << this; }

void CallSecurityHandler::onModelChanged() {
    OVRA_ASSERT_RETURN(m_Model);
    OVRA_ASSERT_RETURN(m_Menu);
    OVRA_INFO << static_cast<const void*>(m_Menu.data());
    m_Menu->clear();
    for (int row = 0; row < m_Model->rowCount(); ++row) {
        const QString name = m_Model->data(m_Model->index(row, 0), Qt::DisplayRole).toString();
        const bool current = isCurrentLevel(m_Model, row);
        OVRA_INFO << name << " / is checked: " << current;
        Menu::MenuItem* entry = m_Menu->createItem(name);
        entry->setIsCheckable(true);
        entry->setIsChecked(current);
        // Entries are added in row order, which lets onDataChanged find a row's entry by index
        // alone.
        m_Menu->addMenuItem(entry, -1);
    }
}

// Levels that came or went without a reset keep their old entries until
// the next one.
void CallSecurityHandler::onDataChanged() {
    OVRA_ASSERT_RETURN(m_Model);
    OVRA_ASSERT_RETURN(m_Menu);
    OVRA_CHECK(m_Model->rowCount() == m_Menu->rowCount());
    for (int row = 0; row < m_Model->rowCount(); ++row) {
        Menu::MenuItem* menuItem = m_Menu->getItemAt(row);
        // A row that has no entry yet is skipped, and the rows after it still get their marks.
        OVRA_ASSERT_CONTINUE(menuItem);
        menuItem->setIsChecked(isCurrentLevel(m_Model, row));
    }
}

}  // namespace Utils
