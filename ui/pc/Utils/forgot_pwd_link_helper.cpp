#include "ui/pc/Utils/forgot_pwd_link_helper.h"

#include <QUrlQuery>

#include "platform/corlen/settings.h"

namespace Utils {

QUrl ForgotPwdLinkHelper::getForgotPasswordLink() {
    QUrl url = QUrl::fromUserInput(Corlen::Settings::KForgotPasswordUrl.trimmed());
    if (url.isEmpty()) return url;
    const QString language = Corlen::Settings(Corlen::Settings::Application)
                                 .value(QStringLiteral("settings/language/active"))
                                 .toString();
    if (language.isEmpty()) return url;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("lang"), language);
    url.setQuery(query);
    return url;
}

}  // namespace Utils
