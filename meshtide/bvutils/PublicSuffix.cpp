#include "meshtide/bvutils/PublicSuffix.h"

#include <algorithm>
#include <cstring>

namespace TPublicSuffix {

namespace {

bool listed(const QByteArray& rule) {
    const char* const* end = kRules + kRuleCount;
    return std::binary_search(kRules, end, rule.constData(),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

}  // namespace

bool IsPublicSuffix(const QString& domain) {
    const QByteArray name = domain.toLower().toUtf8();
    if (name.isEmpty()) return false;
    if (listed("!" + name)) return false;
    if (listed(name)) return true;
    const int dot = name.indexOf('.');
    // The list's default rule "*": every top-level label is public.
    if (dot < 0) return true;
    return listed("*" + name.mid(dot));
}

}  // namespace TPublicSuffix
