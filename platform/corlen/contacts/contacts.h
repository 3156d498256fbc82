#pragma once

#include <QObject>

namespace Corlen {
namespace Contacts {

// The signed-in user's contact store; holds nothing yet, the contact list
// fills it.
class Contacts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace Contacts
}  // namespace Corlen
