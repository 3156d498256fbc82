#include "platform/corlen/controllers/search/directory_im_address.h"

#include <QRegularExpression>
#include <QUrl>

namespace Corlen {
namespace Controllers {
namespace Search {

namespace {

// RFC 7622 bounds each part of an address to 1023 bytes.
constexpr int kMaxPartBytes = 1023;

bool isBannedAnywhere(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

bool validLocalPart(const QString& local) {
    if (local.isEmpty() || local.toUtf8().size() > kMaxPartBytes) return false;
    for (QChar c : local)
        if (isBannedAnywhere(c) || QStringLiteral("\"&'/:<>@").contains(c)) return false;
    return true;
}

bool validDomain(const QString& domain) {
    if (domain.isEmpty() || domain.toUtf8().size() > kMaxPartBytes) return false;
    if (domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.'))) return false;
    for (QChar c : domain) {
        if (isBannedAnywhere(c)) return false;
        // Letters of any script, digits, dots and hyphens.
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) return false;
    }
    return true;
}

}  // namespace

QString directoryImAddress(const QString& value) {
    QString address = value.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
    static const QString scheme = QStringLiteral("xmpp:");
    if (address.startsWith(scheme, Qt::CaseInsensitive)) {
        address = address.mid(scheme.size());
        // "xmpp://account/target": the target is the address.
        if (address.startsWith(QLatin1String("//"))) {
            const int slash = address.indexOf(QLatin1Char('/'), 2);
            if (slash < 0) return QString();
            address = address.mid(slash + 1);
        }
        address = address.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
        address = QUrl::fromPercentEncoding(address.toUtf8());
    } else if (address.contains(QLatin1Char(':'))) {
        return QString();
    }
    // The person, not one of their devices.
    address = address.section(QLatin1Char('/'), 0, 0);
    const int at = address.indexOf(QLatin1Char('@'));
    if (at < 0) return QString();
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (!validLocalPart(local) || !validDomain(domain)) return QString();
    return address;
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
