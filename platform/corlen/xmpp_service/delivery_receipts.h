#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QXmppClientExtension.h>

namespace Corlen {
namespace XmppService {

// Delivery receipts (XEP-0184): reports the receipts that come back, and
// confirms a message only to those it is told to answer, so someone outside
// the roster does not learn the user is online.
class DeliveryReceipts : public QXmppClientExtension {
    Q_OBJECT
public:
    // Whether a message from that bare address is confirmed.
    using Answers = std::function<bool(const QString& bareJid)>;

    explicit DeliveryReceipts(Answers answers);

    QStringList discoveryFeatures() const override;
    bool handleStanza(const QDomElement& stanza) override;

signals:
    void messageDelivered(const QString& jid, const QString& id);

private:
    Answers m_Answers;
};

}  // namespace XmppService
}  // namespace Corlen
