#include "platform/corlen/controllers/search/ldap_filter.h"

namespace Corlen {
namespace Controllers {
namespace Search {
namespace LdapFilter {

QString escapeValue(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '*': escaped += QLatin1String("\\2a"); break;
            case '(': escaped += QLatin1String("\\28"); break;
            case ')': escaped += QLatin1String("\\29"); break;
            case '\\': escaped += QLatin1String("\\5c"); break;
            case 0: escaped += QLatin1String("\\00"); break;
            default: escaped += c;
        }
    }
    return escaped;
}

QString forQuery(const QString& query) {
    return forQuery(query, {QStringLiteral("cn"), QStringLiteral("displayName"), QStringLiteral("givenName"),
                            QStringLiteral("sn"), QStringLiteral("mail"), QStringLiteral("telephoneNumber")});
}

QString forQuery(const QString& query, const QStringList& attributes) {
    const bool prefix = query.endsWith(QLatin1Char('*'));
    const QString value = escapeValue(prefix ? query.chopped(1) : query) +
                          (prefix ? QStringLiteral("*") : QString());
    QString filter = QStringLiteral("(|");
    for (const QString& attribute : attributes) filter += QStringLiteral("(%1=%2)").arg(attribute, value);
    return filter + QLatin1Char(')');
}

}  // namespace LdapFilter
}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
