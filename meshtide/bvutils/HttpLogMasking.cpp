#include "meshtide/bvutils/HttpLogMasking.h"

#include "meshtide/bvutils/WebServices.h"

#include <QStringList>
#include <QUrlQuery>

namespace HttpLogMasking {

namespace {

const QString kMask = QStringLiteral("*");

bool isSecretField(const QString& name) {
    static const QStringList secret{QStringLiteral("authorization"),
                                    QStringLiteral("proxy-authorization"),
                                    QStringLiteral("cookie"), QStringLiteral("set-cookie")};
    return secret.contains(name.trimmed().toLower());
}

// The collaboration user handle, the segment between the base path and the
// service or method, is a credential: "/bv/bv.dll/<handle>/@F/Put".
void maskUserHandle(QUrl& shown) {
    const QString path = shown.path(QUrl::FullyEncoded);
    if (!path.startsWith(ksConfServerBasePath)) return;
    const int start = ksConfServerBasePath.size();
    const int end = path.indexOf(QLatin1Char('/'), start);
    if (end <= start || path.at(start) == QLatin1Char('@')) return;
    shown.setPath(path.left(start) + kMask + path.mid(end), QUrl::StrictMode);
}

}  // namespace

QString Url(const QUrl& url) {
    QUrl shown = url;
    if (!shown.password().isEmpty()) shown.setPassword(kMask);
    maskUserHandle(shown);
    if (shown.path(QUrl::FullyDecoded).endsWith(QLatin1Char('/') + ksSrvMethod_Login)) {
        QUrlQuery query(shown);
        if (query.hasQueryItem(ksSrvMethod_Login_Digest)) {
            const QString plainKey = ksSrvMethod_Login_Digest;
            QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
            for (auto& item : items) {
                if (item.first == plainKey) item.second = kMask;
            }
            query.setQueryItems(items);
            shown.setQuery(query);
        }
    }
    return shown.toString(QUrl::FullyEncoded);
}

QString HeaderValue(const QString& name, const QString& value) {
    return isSecretField(name) ? kMask : value;
}

QString HeaderBlock(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && isSecretField(line.left(colon))) line = line.left(colon + 1) + QLatin1Char(' ') + kMask;
    }
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace HttpLogMasking
