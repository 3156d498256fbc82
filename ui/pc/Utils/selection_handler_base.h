#pragma once

#include <QList>
#include <QObject>

class QAbstractItemModel;
class QItemSelection;
class QItemSelectionModel;
class QModelIndex;

namespace Utils {

// Desktop-style selection for a QML list view: plain click, Control-click
// toggling, Shift-click ranges from the current row, keyboard moves that
// skip rows the handler does not accept, and the selected rows as core
// objects. The model is the core's selection proxy, which answers each
// row's item type and object; subclasses choose the rows and the objects.
class SelectionHandlerBase : public QObject {
    Q_OBJECT
    // Re-read at each use.
    Q_PROPERTY(QList<QObject*> selection READ selection)
    Q_PROPERTY(int currentIndex READ getCurrentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    SelectionHandlerBase(QAbstractItemModel* model, QItemSelectionModel* selectionModel,
                         QObject* parent);
    ~SelectionHandlerBase() override;

    // The modifier bits of the last click; 0 after a keyboard move.
    int modifiers() const { return m_Modifiers; }

    Q_INVOKABLE void select(int index, int modifiers);
    // Adds the selection, or replaces the current one with it.
    void select(const QItemSelection& selection, bool add);
    Q_INVOKABLE void clearSelection();

    int getCurrentIndex() const;
    // A row the model does not let be selected is passed in the direction
    // the list was moving.
    void setCurrentIndex(int row);
    void moveSelection(bool up);

    // The objects of the selected rows, each once, in selection order.
    QList<QObject*> selection() const;
    void setSelection(const QList<QObject*>& objects);

public slots:
    Q_INVOKABLE virtual QString selectionAsString() = 0;
    // The role whose value is the row's object.
    virtual int itemRole() const = 0;
    // Whether keyboard moves may stop on the row.
    virtual bool isSelectableIndex(const QModelIndex& index) const = 0;

signals:
    void currentIndexChanged();

protected:
    int itemTypeOf(const QModelIndex& index) const;
    // The row's object when the row is of that item type; else null.
    QObject* objectOfType(int row, int itemType) const;

    QAbstractItemModel* model() const { return m_Model; }

private:
    QAbstractItemModel* m_Model;
    QItemSelectionModel* m_SelectionModel;
    int m_Modifiers = 0;
};

}  // namespace Utils
