#include "ui/pc/Utils/vorq_link.h"

#include <QByteArray>
#include <QStringList>

namespace Utils {
namespace VorqLink {

namespace {

const QString kScheme = QStringLiteral("vorq:");
const QLatin1String kCall("call");
const QLatin1String kChat("chat");
const QLatin1String kMeshtide("meshtide");
const QLatin1String kJid("jid");

// The tags in the order a link writes them.
QList<QPair<QLatin1String, QString>> inOrder(const Tags& tags) {
    return {{kCall, tags.call}, {kChat, tags.chat}, {kMeshtide, tags.meshtide}, {kJid, tags.jid}};
}

QString joined(const Tags& tags) {
    QStringList parts;
    for (const auto& tag : inOrder(tags))
        if (!tag.second.isEmpty())
            parts << tag.first + QStringLiteral("=\"") + tag.second + QLatin1Char('"');
    return parts.join(QLatin1Char(';'));
}

}  // namespace

bool isVorqLink(const QString& text) { return text.startsWith(kScheme, Qt::CaseInsensitive); }

QString fromBase64Text(const QByteArray& base64) {
    // fromBase64's default options skip what is not of the alphabet and drop
    // left-over bits.
    QByteArray bytes = QByteArray::fromBase64(base64);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

QString decode(const QString& link) { return fromBase64Text(link.toLatin1()); }

QString tagValue(const QString& decoded, const QString& name) {
    const QString key = name + QStringLiteral("=\"");
    const int start = decoded.indexOf(key, 0, Qt::CaseSensitive);
    if (start < 0) return QString();
    const int from = start + key.size();
    const int end = decoded.indexOf(QLatin1Char('"'), from);
    if (end < 0) return QString();
    return decoded.mid(from, end - from);
}

Tags read(const QString& link) {
    const QString decoded = decode(link);
    return {tagValue(decoded, kCall), tagValue(decoded, kChat), tagValue(decoded, kMeshtide),
            tagValue(decoded, kJid)};
}

QString write(const Tags& tags) {
    return kScheme + QString::fromLatin1(joined(tags).toLatin1().toBase64());
}

QString forLog(const QString& link) {
    if (!isVorqLink(link)) return link;
    Tags masked = read(link);
    for (QString* value : {&masked.call, &masked.chat, &masked.meshtide, &masked.jid})
        if (!value->isEmpty()) *value = QStringLiteral("***");
    return kScheme + joined(masked);
}

}  // namespace VorqLink
}  // namespace Utils
