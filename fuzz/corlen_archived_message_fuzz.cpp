// Feeds arbitrary bytes to the archive result reader as a whole message
// stanza: it must answer, never crash, and give an archive id only as the
// user's own.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDomDocument>

#include "platform/corlen/xmpp_service/archived_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream's reader lets no larger stanza through.
    if (size > 64 * 1024) return 0;
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), int(size)), true)) return 0;
    const QString own = QStringLiteral("alice@localhost");
    const auto archived = Corlen::XmppService::readArchivedMessage(document.documentElement(), own);
    if (archived && !archived->message.stanzaId().isEmpty() &&
        Corlen::XmppService::ownStanzaId(archived->message, own) != archived->message.stanzaId())
        __builtin_trap();
    return 0;
}
