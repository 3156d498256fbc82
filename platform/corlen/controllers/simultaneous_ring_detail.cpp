#include "platform/corlen/controllers/simultaneous_ring_detail.h"

namespace Corlen {
namespace Controllers {

SimultaneousRingDetail::SimultaneousRingDetail(const QString& phoneNumber, bool active, QObject* parent)
    : QObject(parent), m_PhoneNumber(phoneNumber), m_Active(active) {}

void SimultaneousRingDetail::setPhoneNumber(QString phoneNumber) {
    if (m_PhoneNumber == phoneNumber) return;
    m_PhoneNumber = phoneNumber;
    emit phoneNumberChanged(m_PhoneNumber);
}

void SimultaneousRingDetail::setActive(bool active) {
    if (m_Active == active) return;
    m_Active = active;
    emit activeChanged(m_Active);
}

int SimultaneousRingDetailList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Details.size();
}

QVariant SimultaneousRingDetailList::data(const QModelIndex& index, int role) const {
    if (role != DetailRole || !index.isValid() || index.row() >= m_Details.size()) return QVariant();
    return QVariant::fromValue<QObject*>(m_Details.at(index.row()));
}

QHash<int, QByteArray> SimultaneousRingDetailList::roleNames() const { return {{DetailRole, "detail"}}; }

void SimultaneousRingDetailList::setDetails(const QList<QPair<QString, bool>>& details) {
    beginResetModel();
    for (SimultaneousRingDetail* old : qAsConst(m_Details)) old->deleteLater();
    m_Details.clear();
    for (const auto& detail : details) m_Details << new SimultaneousRingDetail(detail.first, detail.second, this);
    endResetModel();
}

void SimultaneousRingDetailList::addDetail(const QString& phoneNumber, bool active) {
    beginInsertRows(QModelIndex(), m_Details.size(), m_Details.size());
    m_Details << new SimultaneousRingDetail(phoneNumber, active, this);
    endInsertRows();
}

}  // namespace Controllers
}  // namespace Corlen
