#include "platform/corlen/utils/web_button_helper.h"

#include <QUrl>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"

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

QString WebButtonHelper::resolveUrl(const Contacts::Contacts* contacts,
                                    const Configuration::Config*, QString address,
                                    const QString& language, const QString& token) {
    const Contacts::ContactPtr own = contacts ? contacts->getOwnContact() : Contacts::ContactPtr();
    address.replace(kJid, own ? encoded(own->getJid()) : QString());
    address.replace(kName, own ? encoded(own->getDisplayName()) : QString());
    address.replace(kLanguage, encoded(language));
    address.replace(kToken, encoded(token));
    return address;
}

}  // namespace Utils
}  // namespace Corlen
