#pragma once

#include <optional>

#include <QString>
#include <QXmppClientExtension.h>
#include <QXmppMessage.h>

class QDomElement;

namespace Corlen {
namespace XmppService {

// One message of the account's archive (XEP-0313) as the server sends it
// to a query.
struct ArchivedMessage {
    QString queryId;
    // Its stamp is when the archive took it; its stanza id (XEP-0359, by
    // the user) the id the archive gave it.
    QXmppMessage message;
};

// Reads an archive result: only one from the user's own account (no
// "from", or the user's bare address), since anyone else could make one
// up. Nothing for any other stanza.
std::optional<ArchivedMessage> readArchivedMessage(const QDomElement& stanza, const QString& ownBareJid);

// The archive's results to the account's queries, each with the id the
// archive gave it, which the library's archive manager leaves out (it
// still asks and reports the pages; it sees no result once this one is
// installed before it).
class ArchivedMessages : public QXmppClientExtension {
    Q_OBJECT
public:
    bool handleStanza(const QDomElement& stanza) override;

signals:
    void message(const QString& queryId, const QXmppMessage& message);
};

// The id the user's own server gave the message (XEP-0359), or empty: one
// given by anyone else could be forged.
QString ownStanzaId(const QXmppMessage& message, const QString& ownBareJid);

}  // namespace XmppService
}  // namespace Corlen
