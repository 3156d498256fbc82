#pragma once

#include <QObject>

namespace Corlen {
namespace Controllers {

// One call, chat or conference of the signed-in session. Holds nothing yet;
// the communication windows complete what they read of it.
class CommunicationSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace Controllers
}  // namespace Corlen
