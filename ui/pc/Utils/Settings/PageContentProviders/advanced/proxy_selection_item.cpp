#include "ui/pc/Utils/Settings/PageContentProviders/advanced/proxy_selection_item.h"

#include "platform/corlen/settings.h"

namespace Utils {
namespace Settings {

namespace {

const char* const kType = "proxy_settings/type";
const char* const kServer = "proxy_settings/httpserver";
const char* const kPort = "proxy_settings/httpport";
const char* const kSecureServer = "proxy_settings/httpsserver";
const char* const kSecurePort = "proxy_settings/httpsport";

}  // namespace

ProxySelectionItem::ProxySelectionItem(PageContentProvider* provider,
                                       SettingsItemTextId::Value textId, QObject* parent)
    : SettingsItem(SettingsItemType::ProxySelection, provider, textId, parent),
      m_Settings(new Corlen::Settings(Corlen::Settings::Proxy)) {
    m_Kind = m_Settings->value(QLatin1String(kType), 0).toInt();
}

ProxySelectionItem::~ProxySelectionItem() { delete m_Settings; }

void ProxySelectionItem::choose(Kind kind) {
    m_Settings->setValue(QLatin1String(kType), static_cast<int>(kind));
    m_Kind = kind;
}

void ProxySelectionItem::setNoProxy(bool on) {
    if (on) choose(NoProxy);
}

void ProxySelectionItem::setSystemProxy(bool on) {
    if (on) choose(SystemProxy);
}

void ProxySelectionItem::setClientProxy(bool on) {
    if (on) choose(ClientProxy);
}

QString ProxySelectionItem::stored(const char* key) const {
    return m_Settings->value(QLatin1String(key)).toString();
}

QString ProxySelectionItem::store(const char* key, const QString& text) {
    m_Settings->setValue(QLatin1String(key), text);
    return stored(key);
}

QString ProxySelectionItem::getServer() const { return stored(kServer); }
QString ProxySelectionItem::getPort() const { return stored(kPort); }
QString ProxySelectionItem::getSecureServer() const { return stored(kSecureServer); }
QString ProxySelectionItem::getSecurePort() const { return stored(kSecurePort); }

void ProxySelectionItem::setServer(const QString& server) { emit serverChanged(store(kServer, server)); }
void ProxySelectionItem::setPort(const QString& port) { emit portChanged(store(kPort, port)); }
void ProxySelectionItem::setSecureServer(const QString& server) {
    emit secureServerChanged(store(kSecureServer, server));
}
void ProxySelectionItem::setSecurePort(const QString& port) {
    emit securePortChanged(store(kSecurePort, port));
}

QRegExp ProxySelectionItem::getPortValidatorRegExp() const {
    return QRegExp(QStringLiteral("\\d*"), Qt::CaseSensitive, QRegExp::RegExp);
}

}  // namespace Settings
}  // namespace Utils
