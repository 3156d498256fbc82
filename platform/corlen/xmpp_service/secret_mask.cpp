#include "platform/corlen/xmpp_service/secret_mask.h"

#include <QList>
#include <QRegularExpression>

namespace Corlen {
namespace XmppService {

QString maskStreamSecrets(const QString& text) {
    struct Secret {
        QRegularExpression pattern;
        int payload;  // the group that holds the secret
    };
    static const Secret secrets[] = {
        // The client's SASL elements carry the credentials or proofs of them.
        {QRegularExpression(QStringLiteral(
             "(<(auth|response)\\b[^>]*urn:ietf:params:xml:ns:xmpp-sasl[^>]*>)([^<]*)(</\\2>)")),
         3},
        // Registration, and a chat room's password at the join.
        {QRegularExpression(QStringLiteral("(<password\\b[^>]*>)([^<]*)(</password>)")), 2},
        // A chat room's password in its configuration form.
        {QRegularExpression(QStringLiteral(
             "(<field\\b[^>]*var=['\"]muc#roomconfig_roomsecret['\"][^>]*>\\s*<value>)([^<]*)(</value>)")),
         2},
        // A chat room's password in an invitation.
        {QRegularExpression(QStringLiteral("(<x\\b[^>]*jabber:x:conference[^>]*\\bpassword=(['\"]))([^'\"]*)(\\2)")), 3},
    };
    QString masked = text;
    for (const Secret& secret : secrets) {
        QRegularExpressionMatchIterator it = secret.pattern.globalMatch(masked);
        QList<QRegularExpressionMatch> matches;
        while (it.hasNext()) matches.prepend(it.next());
        // From the end, so that earlier offsets stay right.
        for (const QRegularExpressionMatch& match : matches)
            masked.replace(match.capturedStart(secret.payload), match.capturedLength(secret.payload),
                           QString(match.capturedLength(secret.payload), QLatin1Char('*')));
    }
    return masked;
}

}  // namespace XmppService
}  // namespace Corlen
