#include "platform/corlen/models/ft_model.h"

#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/models/roles.h"

namespace Corlen {
namespace Models {

using namespace Roles;

FTModel::FTModel(QObject* parent) : QAbstractListModel(parent) {}

int FTModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Transfers.size();
}

QVariant FTModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_Transfers.size()) return QVariant();
    const Data::FTAdapter* transfer = m_Transfers.at(index.row());
    if (!transfer) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return transfer->getFileName();
        case SenderRole:
            return transfer->getPeerId();
        case TimeStampRole:
            return transfer->getTimeStamp().toLocalTime();
        case UtcTimeStampRole:
            return transfer->getTimeStamp().toUTC();
        case DirectionRole:
            return transfer->getDirection();
        case TransferRole:
            return QVariant::fromValue(const_cast<Data::FTAdapter*>(transfer));
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> FTModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {SenderRole, "sender"},
            {TimeStampRole, "timestamp"}, {UtcTimeStampRole, "utcTimestamp"},
            {DirectionRole, "direction"}, {TransferRole, "transfer"}};
}

Data::FTAdapter* FTModel::getLastFt() const {
    return m_Transfers.isEmpty() ? nullptr : m_Transfers.last().data();
}

Data::FTAdapter* FTModel::getFt(const QString& id) const {
    for (const QPointer<Data::FTAdapter>& transfer : m_Transfers)
        if (transfer && transfer->getId() == id) return transfer;
    return nullptr;
}

void FTModel::deleteHistory() {
    beginResetModel();
    for (const QPointer<Data::FTAdapter>& transfer : qAsConst(m_Transfers)) delete transfer;
    m_Transfers.clear();
    endResetModel();
}

void FTModel::addFt(Data::FTAdapter* transfer) {
    transfer->setParent(this);
    const int row = m_Transfers.size();
    beginInsertRows(QModelIndex(), row, row);
    m_Transfers.append(transfer);
    endInsertRows();
    emit newFTAdded(transfer);
}

}  // namespace Models
}  // namespace Corlen
