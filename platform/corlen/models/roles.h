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

}  // namespace Roles
}  // namespace Models
}  // namespace Corlen
