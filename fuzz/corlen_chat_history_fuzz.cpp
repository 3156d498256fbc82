// A stored conversation file on arbitrary bytes: it is read as messages or
// refused with a reason, and what was read writes back to the same messages.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/xmpp_service/chat_history.h"

namespace {

bool same(const Corlen::XmppService::ChatMessage& one, const Corlen::XmppService::ChatMessage& other) {
    return one.id == other.id && one.peer == other.peer && one.outgoing == other.outgoing && one.text == other.text &&
           one.time == other.time && one.delivered == other.delivered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Corlen::XmppService::ChatHistory;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString peer = QStringLiteral("bob@localhost");
    QString why;
    const auto messages = ChatHistory::decode(bytes, peer, &why);
    if (!messages) {
        if (why.isEmpty()) __builtin_trap();
        return 0;
    }
    if (messages->size() > ChatHistory::kMaxKept) __builtin_trap();
    const auto again = ChatHistory::decode(ChatHistory::encode(peer, *messages), peer, nullptr);
    if (!again || again->size() != messages->size()) __builtin_trap();
    for (int row = 0; row < messages->size(); ++row)
        if (!same(messages->at(row), again->at(row))) __builtin_trap();
    return 0;
}
