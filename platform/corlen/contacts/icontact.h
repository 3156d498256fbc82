#pragma once

#include <QObject>

namespace Corlen {
namespace Contacts {

// One contact. Holds nothing yet; the contact list completes it.
class IContact : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace Contacts
}  // namespace Corlen
