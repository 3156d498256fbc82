#include "platform/corlen/controllers/tamsu_location.h"

namespace Corlen {
namespace Controllers {

template <typename T>
bool TamsuLocation::assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    emit locationChanged(this);
    return true;
}

void TamsuLocation::setActive(bool active) {
    if (assign(m_Active, active)) emit activeChanged(active);
}

void TamsuLocation::setOnlyActive(bool active) { assign(m_Active, active); }
void TamsuLocation::setPhoneNumber(const QString& number) { assign(m_PhoneNumber, number); }
void TamsuLocation::setDescription(const QString& description) { assign(m_Description, description); }
void TamsuLocation::setUseDiversionInhibitor(bool on) { assign(m_UseDiversionInhibitor, on); }
void TamsuLocation::setAnswerConfirmationRequired(bool on) { assign(m_AnswerConfirmationRequired, on); }
void TamsuLocation::setVantrelCallControl(bool on) { assign(m_VantrelCallControl, on); }

int TamsuLocationList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Locations.size();
}

QVariant TamsuLocationList::data(const QModelIndex& index, int role) const {
    if (role != LocationRole || !index.isValid() || index.row() >= m_Locations.size()) return QVariant();
    return QVariant::fromValue<QObject*>(m_Locations.at(index.row()));
}

QHash<int, QByteArray> TamsuLocationList::roleNames() const { return {{LocationRole, "location"}}; }

void TamsuLocationList::append(TamsuLocation* location) {
    beginInsertRows(QModelIndex(), m_Locations.size(), m_Locations.size());
    location->setParent(this);
    m_Locations << location;
    endInsertRows();
}

bool TamsuLocationList::take(TamsuLocation* location) {
    const int row = m_Locations.indexOf(location);
    if (row < 0) return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_Locations.removeAt(row);
    location->setParent(nullptr);
    endRemoveRows();
    return true;
}

}  // namespace Controllers
}  // namespace Corlen
