#include "platform/corlen/account_settings/web_button_handler.h"

#include <QUrl>

namespace Corlen {
namespace Services {

const QString WebButtonHandler::kTokenPlaceholder = QStringLiteral("{loginToken}");

WebButtonHandler::WebButtonHandler(QObject* parent) : QObject(parent) {}

WebButtonHandler::~WebButtonHandler() = default;

bool WebButtonHandler::isLoginTokenRequired(const QString& address) const {
    return address.contains(kTokenPlaceholder);
}

int WebButtonHandler::requestToken() {
    return m_NextRequestId++;
}

void WebButtonHandler::resolveUrl(QString& address, const QString& token) const {
    address.replace(kTokenPlaceholder, QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

void WebButtonHandler::deliverToken(int requestId, const QString& token) {
    emit loginTokenReceived(requestId, token);
}

}  // namespace Services
}  // namespace Corlen
