#include "ui/pc/Utils/selection_handler_base.h"

#include <QItemSelectionModel>

#include "ovra/core/log.h"
#include "platform/corlen/models/selection_handler.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/selection_handler_base")

namespace Utils {

SelectionHandlerBase::SelectionHandlerBase(QAbstractItemModel* model,
                                           QItemSelectionModel* selectionModel, QObject* parent)
    : QObject(parent), m_Model(model), m_SelectionModel(selectionModel) {
    // Removed rows take the selection with them; the current row stays.
    PONDREL_CONNECT_CHECK(4, connect(m_SelectionModel->model(),
                                     SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)),
                                     m_SelectionModel, SLOT(clearSelection())));
    PONDREL_CONNECT_CHECK(3, connect(m_SelectionModel, SIGNAL(currentChanged(QModelIndex, QModelIndex)),
                                     this, SIGNAL(currentIndexChanged())));
}

SelectionHandlerBase::~SelectionHandlerBase() = default;

void SelectionHandlerBase::select(int row, int modifiers) {
    m_Modifiers = modifiers;
    const QModelIndex index = m_Model->index(row, 0);
    if (!(modifiers & Qt::ShiftModifier)) {
        if (modifiers & Qt::ControlModifier)
            m_SelectionModel->select(index, m_SelectionModel->isSelected(index)
                                                ? QItemSelectionModel::Deselect
                                                : QItemSelectionModel::Select);
        else
            m_SelectionModel->select(index, QItemSelectionModel::ClearAndSelect);
        m_SelectionModel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    QModelIndex anchor = m_SelectionModel->currentIndex();
    if (!anchor.isValid()) anchor = m_Model->index(0, 0);
    const QItemSelection range(m_Model->index(qMin(anchor.row(), row), 0),
                               m_Model->index(qMax(anchor.row(), row), 0));
    select(range, (modifiers & Qt::ControlModifier) != 0);
    // The current row anchors further Shift-clicks; it moves only when the
    // range is the clicked row alone.
    if (m_SelectionModel->selectedIndexes().size() == 1)
        m_SelectionModel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void SelectionHandlerBase::select(const QItemSelection& selection, bool add) {
    m_SelectionModel->select(selection, add ? QItemSelectionModel::Select
                                            : QItemSelectionModel::ClearAndSelect);
}

void SelectionHandlerBase::clearSelection() { m_SelectionModel->clear(); }

int SelectionHandlerBase::getCurrentIndex() const {
    const QModelIndex current = m_SelectionModel->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SelectionHandlerBase::setCurrentIndex(int row) {
    const QModelIndex index = m_Model->index(row, 0);
    if (index.isValid() && (m_Model->flags(index) & Qt::ItemIsSelectable)) {
        m_SelectionModel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        return;
    }
    const int count = m_Model->rowCount();
    if (count == 0) return;
    const bool downwards = row == (getCurrentIndex() + 1) % count;
    moveSelection(!downwards);
}

void SelectionHandlerBase::moveSelection(bool up) {
    if (m_Model->rowCount() == 0) return;
    const int start = qMax(getCurrentIndex(), 0);
    const int step = up ? -1 : 1;
    for (int candidate = start + step; candidate >= 0 && candidate < m_Model->rowCount();
         candidate += step) {
        if (isSelectableIndex(m_Model->index(candidate, 0))) {
            select(candidate, 0);
            return;
        }
    }
}

QList<QObject*> SelectionHandlerBase::selection() const {
    QList<QObject*> objects;
    for (const QModelIndex& index : m_SelectionModel->selectedIndexes()) {
        if (itemTypeOf(index) == Corlen::Models::Groups::NoItem) continue;
        QObject* object = index.data(itemRole()).value<QObject*>();
        if (object && !objects.contains(object)) objects << object;
    }
    return objects;
}

void SelectionHandlerBase::setSelection(const QList<QObject*>& objects) {
    const int count = m_Model->rowCount();
    if (count == 0) return;
    m_SelectionModel->clear();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_Model->index(row, 0);
        if (!index.isValid() || itemTypeOf(index) == Corlen::Models::Groups::NoItem) continue;
        if (!objects.contains(index.data(itemRole()).value<QObject*>())) continue;
        OVRA_INFO << "Selecting index: " << row;
        m_SelectionModel->select(index, QItemSelectionModel::Toggle);
    }
}

int SelectionHandlerBase::itemTypeOf(const QModelIndex& index) const {
    return index.data(Corlen::Models::SelectionHandler::ItemTypeRole).toInt();
}

QObject* SelectionHandlerBase::objectOfType(int row, int itemType) const {
    const QModelIndex index = m_Model->index(row, 0);
    if (!index.isValid() || itemTypeOf(index) != itemType) return nullptr;
    return index.data(itemRole()).value<QObject*>();
}

}  // namespace Utils
