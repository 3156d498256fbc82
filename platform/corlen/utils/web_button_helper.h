#pragma once

#include <QString>

namespace Corlen {
namespace Utils {

// Fills the placeholders of configured web addresses: "{contact:jid}" and
// "{contact:name}" take the user's own address and name, "{language}" the
// active language and "{loginToken}" (the platform's token) a login token,
// each percent-encoded.
class WebButtonHelper {
public:
    static bool isUrlResolutionRequired(const QString& address);
    static bool containsContactToken(const QString& address);
    static bool containsVtToken(const QString& address);
    static QString resolveUrl(QString address, const QString& ownJid, const QString& ownName,
                              const QString& language, const QString& token);
};

}  // namespace Utils
}  // namespace Corlen
