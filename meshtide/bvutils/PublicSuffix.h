#pragma once

#include <QString>

// The public suffixes of Debian's list (publicsuffix), made into a table at
// build time: domains under which anyone may register a name ("co.uk",
// "github.io"), so that no name below them is trusted for WPAD.
namespace TPublicSuffix {

// The list's rules in ASCII, sorted: "co.uk", "*.ck", "!www.ck" ...
extern const char* const kRules[];
extern const int kRuleCount;

// True for a domain (lower or upper case, without the trailing ".") that is a
// public suffix: listed, or under a wildcard rule and not excepted, or a
// single label.
bool IsPublicSuffix(const QString& domain);

}  // namespace TPublicSuffix
