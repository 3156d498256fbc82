#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QStringList>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
}
}  // namespace Corlen

namespace Models {
namespace Chat {

// The checkable member list of the chat-room configuration dialog: the
// user ticks members, the dialog takes the ticked addresses and removes
// their rows.
class RoomMembersModel : public QAbstractListModel {
    Q_OBJECT
public:
    RoomMembersModel(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                     QObject* parent);
    ~RoomMembersModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Stores a check state (role 10) without announcing it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // One row per address, named after its contact, in the order given.
    void addMembers(const QStringList& jids);
    // The addresses of the fully checked rows, in row order.
    QStringList getSelectedJids() const;
    void removeSelectedItems();

private:
    bool isRow(const QModelIndex& index) const;
    QString nameFor(const QString& jid) const;

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    // (address, shown name), parallel to the check states.
    QList<QPair<QString, QString>> m_Members;
    QList<Qt::CheckState> m_CheckStates;
};

}  // namespace Chat
}  // namespace Models
