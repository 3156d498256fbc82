#include "platform/corlen/xmpp_service/secret_mask.h"

#include <QList>
#include <QRegularExpression>

namespace Corlen {
namespace XmppService {

QString maskStreamSecrets(const QString& text) {
    // The client's SASL elements carry the credentials or proofs of them.
    static const QRegularExpression sasl(QStringLiteral(
        "(<(auth|response)\\b[^>]*urn:ietf:params:xml:ns:xmpp-sasl[^>]*>)([^<]*)(</\\2>)"));
    static const QRegularExpression password(QStringLiteral("(<password\\b[^>]*>)([^<]*)(</password>)"));
    QString masked = text;
    for (const QRegularExpression* secret : {&sasl, &password}) {
        const int payload = secret == &sasl ? 3 : 2;
        QRegularExpressionMatchIterator it = secret->globalMatch(masked);
        QList<QRegularExpressionMatch> matches;
        while (it.hasNext()) matches.prepend(it.next());
        // From the end, so that earlier offsets stay right.
        for (const QRegularExpressionMatch& match : matches)
            masked.replace(match.capturedStart(payload), match.capturedLength(payload),
                           QString(match.capturedLength(payload), QLatin1Char('*')));
    }
    return masked;
}

}  // namespace XmppService
}  // namespace Corlen
