#include "platform/corlen/utils/chat_carrier.h"

namespace Corlen {
namespace Chats {

ChatCarrier::~ChatCarrier() = default;

void ChatCarrier::leave(const QString&) {}

void ChatCarrier::fetchArchive(const QString&, int) {}

}  // namespace Chats
}  // namespace Corlen
