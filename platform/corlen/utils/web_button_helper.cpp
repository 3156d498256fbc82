#include "platform/corlen/utils/web_button_helper.h"

#include <QUrl>

namespace Corlen {
namespace Utils {
namespace {

const QString kJid = QStringLiteral("{contact:jid}");
const QString kName = QStringLiteral("{contact:name}");
const QString kLanguage = QStringLiteral("{language}");
const QString kToken = QStringLiteral("{loginToken}");

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

bool WebButtonHelper::isUrlResolutionRequired(const QString& address) {
    return containsContactToken(address) || containsVtToken(address) || address.contains(kLanguage);
}

bool WebButtonHelper::containsContactToken(const QString& address) {
    return address.contains(kJid) || address.contains(kName);
}

bool WebButtonHelper::containsVtToken(const QString& address) {
    return address.contains(kToken);
}

QString WebButtonHelper::resolveUrl(QString address, const QString& ownJid, const QString& ownName,
                                    const QString& language, const QString& token) {
    address.replace(kJid, encoded(ownJid));
    address.replace(kName, encoded(ownName));
    address.replace(kLanguage, encoded(language));
    address.replace(kToken, encoded(token));
    return address;
}

}  // namespace Utils
}  // namespace Corlen
