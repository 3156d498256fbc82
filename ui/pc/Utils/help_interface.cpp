#include "ui/pc/Utils/help_interface.h"

#include <QUrlQuery>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"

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

// The widget windows' native handle and delegate come with the widget
// window base.
WidgetHelpInterface::WidgetHelpInterface(QWidget* parent) : QWidget(parent) {}

QmlHelpInterface::QmlHelpInterface(QWindow* parent)
    : QQuickView(SharedQmlEngineHelper::getSharedQmlEngine(), parent) {
    MacHelper::setupWindowWillMiniaturizeToWindowDelegate(static_cast<unsigned int>(winId()));
}

}  // namespace Utils
