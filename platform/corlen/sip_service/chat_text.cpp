#include "platform/corlen/sip_service/chat_text.h"

#include <QUuid>

#include "ovra/core/log.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sip_service/chat_text")

namespace Corlen {
namespace SipService {
namespace ChatText {

const char kType[] = "text/plain";

namespace {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

bool sendable(const QString& text) { return !text.isEmpty() && text.size() <= kMaxChars; }

QString peerKey(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri) {
    return uri.isNull() ? QString() : UTQS(uri, false).toLower();
}

Chats::ChatMessage outgoing(const QString& peer, const QString& text) {
    Chats::ChatMessage sent;
    sent.id = newId();
    sent.peer = peer;
    sent.outgoing = true;
    sent.text = text;
    sent.time = QDateTime::currentDateTimeUtc();
    return sent;
}

std::optional<Chats::ChatMessage> incoming(const Ovra::IM::IncomingMessagePtr& message, const QString& peer) {
    const QString type = BTQS(message.getContentType()).section(QLatin1Char(';'), 0, 0).trimmed();
    if (peer.isEmpty() || type.compare(QLatin1String(kType), Qt::CaseInsensitive) != 0) return std::nullopt;
    const QString text = BTQS(message.getContent());
    if (!sendable(text)) {
        OVRA_WARN << "A chat message of " << text.size() << " characters dropped";
        return std::nullopt;
    }
    Chats::ChatMessage taken;
    const QString wireId = BTQS(message.getId());
    taken.id = wireId.isEmpty() ? newId() : wireId;
    taken.peer = peer;
    taken.text = text;
    taken.time = QDateTime::currentDateTimeUtc();
    return taken;
}

}  // namespace ChatText
}  // namespace SipService
}  // namespace Corlen
