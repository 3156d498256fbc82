#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/contact_list/contacts.h"

class QAbstractItemModel;
class QConcatenateTablesProxyModel;
class QSortFilterProxyModel;

namespace Corlen {
namespace Models {

// The result groups under the contact list: one group a directory search,
// each showing the item model it was made for.
class SearchGroups : public QObject {
    Q_OBJECT
public:
    explicit SearchGroups(QObject* parent = nullptr);
    ~SearchGroups() override;

    bool hasGroup(const Corlen::Contacts::GroupPtr& group) const;
    void addGroup(const Corlen::Contacts::GroupPtr& group);
    void removeGroup(const Corlen::Contacts::GroupPtr& group);
    // Makes a group that shows the model and adds it; the groups model keeps it.
    Corlen::Contacts::GroupPtr addSearchModel(QAbstractItemModel* model);
    // The rows of the shown groups' models, one after the other in the
    // order of the groups (rows of one column, the contact in "contact").
    // Read only while the models live (the main window makes this groups
    // model before its searches, so it goes first).
    QAbstractItemModel* rowsModel() const;

    // The groups shown, in the order their rows come, and the model a group
    // shows.
    QList<Corlen::Contacts::IGroup*> groups() const;
    QAbstractItemModel* modelOf(const Corlen::Contacts::IGroup* group) const;

signals:
    void groupsChanged();

private:
    struct Made {
        QPointer<Corlen::Contacts::IGroup> group;
        QPointer<QAbstractItemModel> model;
        // The model as m_Rows holds it.
        QSortFilterProxyModel* rows;
    };
    QList<Made> m_Made;
    QList<QPointer<Corlen::Contacts::IGroup>> m_Shown;
    QConcatenateTablesProxyModel* m_Rows;
    // The models m_Rows holds now.
    QList<QAbstractItemModel*> m_RowSources;
    void updateRows();
};

}  // namespace Models
}  // namespace Corlen
