#include "ui/pc/Models/Chat/sorted_message_model.h"

#include <QDateTime>

#include "ui/pc/Models/Chat/message_model.h"

namespace Models {
namespace Chat {

bool SortedMessageModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int leftType = left.data(MessageModel::ItemTypeRole).toInt();
    const int rightType = right.data(MessageModel::ItemTypeRole).toInt();
    constexpr int history = MessageModel::TypeHistorySelection;
    if (leftType == history && rightType == history) return left.row() < right.row();
    if (leftType == history || rightType == history) return leftType == history;
    const QString format = QStringLiteral("yyyyMMddhhmmsszzz");
    return left.data(MessageModel::UtcTimeStampRole).toDateTime().toString(format) <
           right.data(MessageModel::UtcTimeStampRole).toDateTime().toString(format);
}

}  // namespace Chat
}  // namespace Models
