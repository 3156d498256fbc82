#pragma once

#include <QString>
#include <QStringList>

namespace Corlen {
namespace Controllers {
namespace Search {

// The LDAP filter of a directory query.
namespace LdapFilter {

// The text as an assertion value (RFC 4515): "*", "(", ")", the backslash
// and NUL written as escapes, so that no text can change the filter.
QString escapeValue(const QString& text);

// One filter matching the query in any of the usual person attributes. The
// program asks for "text*": one trailing "*" makes it a match of values
// starting with the text; every other character is matched as typed.
QString forQuery(const QString& query);
// The same over those attributes.
QString forQuery(const QString& query, const QStringList& attributes);

}  // namespace LdapFilter
}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
