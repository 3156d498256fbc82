#include "platform/corlen/xmpp_service/delivery_receipts.h"

#include <QDomElement>
#include <QXmppClient.h>
#include <QXmppMessage.h>
#include <QXmppUtils.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/delivery_receipts")

namespace Corlen {
namespace XmppService {

DeliveryReceipts::DeliveryReceipts(Answers answers) : m_Answers(std::move(answers)) {}

QStringList DeliveryReceipts::discoveryFeatures() const { return {QStringLiteral("urn:xmpp:receipts")}; }

bool DeliveryReceipts::handleStanza(const QDomElement& stanza) {
    if (stanza.tagName() != QLatin1String("message")) return false;
    QXmppMessage message;
    message.parse(stanza);
    if (!message.receiptId().isEmpty()) {
        emit messageDelivered(message.from(), message.receiptId());
        return true;
    }
    if (message.type() == QXmppMessage::Error || !message.isReceiptRequested() || message.from().isEmpty() ||
        message.id().isEmpty())
        return false;
    if (!m_Answers(QXmppUtils::jidToBareJid(message.from()))) {
        OVRA_INFO << "Not confirming a message of " << QXmppUtils::jidToBareJid(message.from()) << ", who is not a contact";
        return false;
    }
    QXmppMessage receipt;
    receipt.setTo(message.from());
    receipt.setReceiptId(message.id());
    client()->sendPacket(receipt);
    return false;
}

}  // namespace XmppService
}  // namespace Corlen
