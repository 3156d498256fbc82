#pragma once

#include <optional>

#include <QString>

#include "ovra/core/refcount.h"
#include "platform/corlen/utils/chat_carrier.h"

namespace Ovra {
namespace IM {
class IncomingMessagePtr;
}
namespace Sip {
class UriPtr;
}
}  // namespace Ovra

// What the SIP chats, in sessions or page mode, carry: plain texts of a
// bounded length, peers by their address.
namespace Corlen {
namespace SipService {
namespace ChatText {

// The longest text taken or sent, in characters.
constexpr int kMaxChars = 64 * 1024;
extern const char kType[];

// Whether the user's text may go at all.
bool sendable(const QString& text);
// The address as the conversations know it: "sip:user@host", lower case.
QString peerKey(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri);
// The user's message as the conversation keeps it.
Corlen::Chats::ChatMessage outgoing(const QString& peer, const QString& text);
// The peer's message, when it is a text of a length we take.
std::optional<Corlen::Chats::ChatMessage> incoming(const Ovra::IM::IncomingMessagePtr& message, const QString& peer);

}  // namespace ChatText
}  // namespace SipService
}  // namespace Corlen
