#include "ui/pc/Utils/browser.h"

#include <QDesktopServices>
#include <QUrl>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/Utils/browser")

namespace Utils {
namespace {

std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> fOpener;
    return fOpener;
}

}  // namespace

bool Browser::open(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The query and fragment may hold a login token.
        OVRA_WARN << "Refusing to open an address that is not http or https: "
                  << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                  QUrl::RemoveFragment);
        return false;
    }
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void Browser::setOpener(std::function<bool(const QUrl&)> function) { opener() = std::move(function); }

}  // namespace Utils
