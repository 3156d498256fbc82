#pragma once

#include <QObject>

namespace Corlen {
namespace Controllers {

// The kinds of chat a session can be.
class ChatType {
    Q_GADGET
public:
    enum Value { SingleChat = 0, GroupChat = 1, RoomChat = 2 };
    Q_ENUM(Value)
};

}  // namespace Controllers
}  // namespace Corlen
