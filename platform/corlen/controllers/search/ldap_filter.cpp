#include "platform/corlen/controllers/search/ldap_filter.h"

#include <QStringList>

namespace Corlen {
namespace Controllers {
namespace Search {
namespace LdapFilter {

QString escapeKeepingWildcards(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\': escaped += QLatin1String("\\5c"); break;
            case '(': escaped += QLatin1String("\\28"); break;
            case ')': escaped += QLatin1String("\\29"); break;
            case 0: escaped += QLatin1String("\\00"); break;
            default: escaped += c;
        }
    }
    return escaped;
}

QString forQuery(const QString& query) {
    static const char* const attributes[] = {"cn", "displayName", "givenName",
                                             "sn", "mail",        "telephoneNumber"};
    const QString value = escapeKeepingWildcards(query);
    QString filter = QStringLiteral("(|");
    for (const char* attribute : attributes)
        filter += QStringLiteral("(%1=%2)").arg(QLatin1String(attribute), value);
    return filter + QLatin1Char(')');
}

}  // namespace LdapFilter
}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
