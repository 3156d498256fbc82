#include "ui/pc/Utils/web_button_ui_helper.h"

#include <QUrl>

#include "platform/corlen/account_settings/web_button_handler.h"
#include "ui/pc/Utils/browser.h"
#include "ovra/core/log.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/web_button_ui_helper")

namespace Utils {
namespace {

const QString kVorqPrefix = QStringLiteral("vorq:");

bool isLocallyShownScheme(const QString& scheme) {
    return scheme == QLatin1String("vorq") || scheme == QLatin1String("http") ||
           scheme == QLatin1String("https");
}

}  // namespace

WebButtonUiHelper::WebButtonUiHelper(Corlen::Services::WebButtonHandler* handler,
                                     QObject* parent)
    : QObject(parent), m_Handler(handler) {
    if (m_Handler)
        PONDREL_CONNECT_CHECK(3, connect(m_Handler, SIGNAL(loginTokenReceived(int, QString)), this,
                                         SLOT(onLoginTokenReceived(int, QString))));
}

WebButtonUiHelper::~WebButtonUiHelper() = default;

void WebButtonUiHelper::handleLink(const QString& url, bool targetMain) {
    if (!m_Handler || !m_Handler->getReady()) return;
    setUnresolvedUrl(url);
    if (m_Handler->isLoginTokenRequired(url)) {
        m_PendingTokens.insert(m_Handler->requestToken(), PendingLink(url, targetMain));
        return;
    }
    QString address = url;
    m_Handler->resolveUrl(address, QString());
    openLink(address, targetMain);
}

bool WebButtonUiHelper::isVorq(const QString& url) const { return url.startsWith(kVorqPrefix); }

bool WebButtonUiHelper::delegatesLocallyAllowed(const QString& url) const {
    const int colon = url.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? url.left(colon) : QString();
    return isLocallyShownScheme(scheme);
}

bool WebButtonUiHelper::isLoginTokenRequired(const QString& url) const {
    return m_Handler && m_Handler->isLoginTokenRequired(url);
}

QString WebButtonUiHelper::getTooltip(int error) const {
    switch (error) {
        case 1: return tr("Configuration error", "ERROR");
        case 2: return tr("Unable to load content", "ERROR");
        default: return tr("Web Link");
    }
}

void WebButtonUiHelper::setUrl(const QString& url) {
    if (url == m_Url) return;
    m_Url = url;
    emit urlChanged();
}

void WebButtonUiHelper::setUnresolvedUrl(const QString& url) {
    if (url == m_UnresolvedUrl) return;
    m_UnresolvedUrl = url;
    emit unresolvedUrlChanged();
}

// Outside the main window only the browser's own schemes are opened: an
// address the server configures must not start a local program.
void WebButtonUiHelper::openLink(const QString& url, bool targetMain) {
    if (!targetMain) {
        Browser::open(QUrl(url, QUrl::TolerantMode));
        return;
    }
    if (isVorq(url))
        emit vorqLinkClicked(url);
    else
        setUrl(url);
}

// Each token opens exactly one address; neither is logged.
void WebButtonUiHelper::onLoginTokenReceived(int requestId, QString token) {
    const auto pending = m_PendingTokens.find(requestId);
    if (pending == m_PendingTokens.end() || !m_Handler) return;
    QString address = pending->first;
    const bool targetMain = pending->second;
    m_PendingTokens.erase(pending);
    m_Handler->resolveUrl(address, token);
    openLink(address, targetMain);
}

}  // namespace Utils
