#pragma once

#include <QString>

namespace Corlen {
namespace Controllers {
namespace Search {

// The LDAP filter of a directory query.
namespace LdapFilter {

// The text as an assertion value: the backslash, "(", ")" and NUL written
// as escapes, so that no text can change the filter's structure; "*" stays
// the substring wildcard.
QString escapeKeepingWildcards(const QString& text);

// One filter matching the query in any of the usual person attributes.
QString forQuery(const QString& query);

}  // namespace LdapFilter
}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
