#include "ui/pc/Utils/help_interface.h"

#include <QUrlQuery>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/browser.h"

namespace Utils {

QString HelpInterface::getHelpContext() const { return QString(); }

HelpInterface::~HelpInterface() = default;

void HelpInterface::openHelpLink(const QString& context) const {
    if (Corlen::Settings::KHelpFileUrl.isEmpty()) return;
    QUrl url = QUrl::fromUserInput(Corlen::Settings::KHelpFileUrl);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("context"), context);
    query.addQueryItem(QStringLiteral("lang"), getActiveLanguage());
    url.setQuery(query);
    Browser::open(url);
}

QString HelpInterface::getActiveLanguage() const {
    Corlen::Settings settings(Corlen::Settings::Application);
    return settings.value(QStringLiteral("settings/language/active")).toString();
}

WidgetHelpInterface::WidgetHelpInterface(QWidget* parent) : QWidget(parent) {}

// Least form: the shared engine comes with the QML window framework.
QmlHelpInterface::QmlHelpInterface(QWindow* parent) : QQuickView(parent) {}

}  // namespace Utils
