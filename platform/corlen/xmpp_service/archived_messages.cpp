#include "platform/corlen/xmpp_service/archived_messages.h"

#include <QDomElement>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppUtils.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/archived_messages")

namespace Corlen {
namespace XmppService {

namespace {

const QString kArchiveNs = QStringLiteral("urn:xmpp:mam:2");
const QString kForwardNs = QStringLiteral("urn:xmpp:forward:0");
const QString kDelayNs = QStringLiteral("urn:xmpp:delay");

}  // namespace

std::optional<ArchivedMessage> readArchivedMessage(const QDomElement& stanza, const QString& ownBareJid) {
    if (stanza.tagName() != QLatin1String("message")) return std::nullopt;
    const QDomElement result = stanza.firstChildElement(QStringLiteral("result"));
    if (result.isNull() || result.namespaceURI() != kArchiveNs) return std::nullopt;
    const QString from = stanza.attribute(QStringLiteral("from"));
    if (!from.isEmpty() && from.compare(ownBareJid, Qt::CaseInsensitive) != 0) {
        OVRA_WARN << "Passing over an archive result from " << from << ", which is not the user's archive";
        return std::nullopt;
    }
    const QDomElement forwarded = result.firstChildElement(QStringLiteral("forwarded"));
    const QDomElement inner = forwarded.firstChildElement(QStringLiteral("message"));
    if (forwarded.namespaceURI() != kForwardNs || inner.isNull()) return std::nullopt;
    ArchivedMessage archived;
    archived.queryId = result.attribute(QStringLiteral("queryid"));
    archived.message.parse(inner);
    const QDomElement delay = forwarded.firstChildElement(QStringLiteral("delay"));
    if (!delay.isNull() && delay.namespaceURI() == kDelayNs)
        archived.message.setStamp(QXmppUtils::datetimeFromString(delay.attribute(QStringLiteral("stamp"))));
    // The archive's id is the one it stamps the live message with.
    const QString id = result.attribute(QStringLiteral("id"));
    archived.message.setStanzaId(id);
    archived.message.setStanzaIdBy(id.isEmpty() ? QString() : ownBareJid);
    return archived;
}

bool ArchivedMessages::handleStanza(const QDomElement& stanza) {
    if (stanza.tagName() != QLatin1String("message")) return false;
    const std::optional<ArchivedMessage> archived = readArchivedMessage(stanza, client()->configuration().jidBare());
    if (!archived) return false;
    emit message(archived->queryId, archived->message);
    return true;
}

QString ownStanzaId(const QXmppMessage& message, const QString& ownBareJid) {
    if (message.stanzaId().isEmpty() || message.stanzaIdBy().compare(ownBareJid, Qt::CaseInsensitive) != 0)
        return QString();
    return message.stanzaId();
}

}  // namespace XmppService
}  // namespace Corlen
