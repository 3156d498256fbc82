#include "platform/corlen/models/active_comms.h"

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/selection_handler.h"

namespace Corlen {
namespace Models {

using Controllers::CommunicationSession;

ActiveCommsModel::ActiveCommsModel(Controllers::CommsSessionController* controller,
                                   QObject* parent)
    : QAbstractListModel(parent) {
    if (!controller) return;
    for (CommunicationSession* session : controller->commsList()) m_Sessions.append(session);
    connect(controller, &Controllers::CommsSessionController::sessionCreated, this,
            &ActiveCommsModel::addSession);
    connect(controller, &Controllers::CommsSessionController::sessionRemoved, this,
            &ActiveCommsModel::removeSession);
}

int ActiveCommsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Sessions.size();
}

QVariant ActiveCommsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_Sessions.size()) return QVariant();
    if (role != SessionRole && role != SelectionHandler::SourceObjectRole) return QVariant();
    return QVariant::fromValue<QObject*>(m_Sessions.at(index.row()).data());
}

QHash<int, QByteArray> ActiveCommsModel::roleNames() const {
    return {{SessionRole, QByteArrayLiteral("session")}};
}

void ActiveCommsModel::addSession(CommunicationSession* session) {
    if (!session || m_Sessions.contains(session)) return;
    beginInsertRows(QModelIndex(), m_Sessions.size(), m_Sessions.size());
    m_Sessions.append(session);
    endInsertRows();
}

void ActiveCommsModel::removeSession(CommunicationSession* session) {
    const int row = m_Sessions.indexOf(session);
    if (row < 0) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_Sessions.removeAt(row);
    endRemoveRows();
}

}  // namespace Models
}  // namespace Corlen
