#pragma once

#include <Qt>

namespace Corlen {
namespace Models {
namespace Roles {

// Item roles of the core's contact models that carry phone numbers.
enum Values {
    MobileNumberRole = Qt::UserRole + 100,
    WorkNumberRole,
    PersonalNumberRole,
};

// Item roles of the core's chat and file-transfer models.
enum MessageValues {
    SenderRole = 284,
    TimeStampRole = 286,
    UtcTimeStampRole = 287,
    DirectionRole = 290,
    ShowSenderRole = 291,
    TransferRole = 292,
    WaitingRole = 293,
};

}  // namespace Roles
}  // namespace Models
}  // namespace Corlen
