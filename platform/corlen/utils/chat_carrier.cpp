#include "platform/corlen/utils/chat_carrier.h"

namespace Corlen {
namespace Chats {

ChatCarrier::~ChatCarrier() = default;

void ChatCarrier::leave(const QString&) {}

}  // namespace Chats
}  // namespace Corlen
