#include "meshtide/bvutils/SystemProxies.h"

#include <QUrl>

const QString TSystemProxyDictionary::ksConfigurationSelected =
    QStringLiteral("AppleProxyConfigurationSelected");
const QString TSystemProxyDictionary::ksProxyAutoConfigEnable = QStringLiteral("ProxyAutoConfigEnable");
const QString TSystemProxyDictionary::ksProxyAutoConfigURLString =
    QStringLiteral("ProxyAutoConfigURLString");
const QString TSystemProxyDictionary::ksHTTPEnable = QStringLiteral("HTTPEnable");
const QString TSystemProxyDictionary::ksHTTPProxy = QStringLiteral("HTTPProxy");
const QString TSystemProxyDictionary::ksHTTPPort = QStringLiteral("HTTPPort");
const QString TSystemProxyDictionary::ksHTTPSEnable = QStringLiteral("HTTPSEnable");
const QString TSystemProxyDictionary::ksHTTPSProxy = QStringLiteral("HTTPSProxy");
const QString TSystemProxyDictionary::ksHTTPSPort = QStringLiteral("HTTPSPort");

void TSystemProxyDictionary::SetNumber(const QString& key, int value) { fValues.insert(key, value); }

void TSystemProxyDictionary::SetText(const QString& key, const QString& value) {
    fValues.insert(key, value);
}

QVariant TSystemProxyDictionary::Read(const QString& key, int type) const {
    *fRead << key;
    const QVariant found = fValues.value(key);
    return found.userType() == type ? found : QVariant();
}

bool TSystemProxyDictionary::GetNumber(const QString& key, int& value) const {
    const QVariant found = Read(key, QMetaType::Int);
    if (found.isValid()) value = found.toInt();
    return found.isValid();
}

bool TSystemProxyDictionary::GetText(const QString& key, QString& value) const {
    const QVariant found = Read(key, QMetaType::QString);
    if (found.isValid()) value = found.toString();
    return found.isValid();
}

namespace TSystemProxies {

namespace {

TSource gSource;

// One variable as the enable, host and port keys of its scheme.
void ReadVariable(TSystemProxyDictionary& dictionary, const char* name, const QString& enableKey,
                  const QString& hostKey, const QString& portKey) {
    if (!qEnvironmentVariableIsSet(name)) {
        dictionary.SetNumber(enableKey, 0);
        return;
    }
    QString value = qEnvironmentVariable(name).trimmed();
    // A value without scheme ("host:port") is taken as an HTTP proxy.
    if (!value.isEmpty() && !value.contains(QLatin1String("://"))) value.prepend(QLatin1String("http://"));
    const QUrl url(value, QUrl::TolerantMode);
    dictionary.SetNumber(enableKey, 1);
    dictionary.SetText(hostKey, url.isValid() ? url.host() : QString());
    if (url.isValid() && url.port() > 0) dictionary.SetNumber(portKey, url.port());
}

}  // namespace

std::optional<TSystemProxyDictionary> Copy() {
    if (gSource) return gSource();
    return FromEnvironment();
}

void SetSource(TSource source) { gSource = std::move(source); }

TSystemProxyDictionary FromEnvironment() {
    TSystemProxyDictionary dictionary;
    ReadVariable(dictionary, "http_proxy", TSystemProxyDictionary::ksHTTPEnable,
                 TSystemProxyDictionary::ksHTTPProxy, TSystemProxyDictionary::ksHTTPPort);
    ReadVariable(dictionary, "https_proxy", TSystemProxyDictionary::ksHTTPSEnable,
                 TSystemProxyDictionary::ksHTTPSProxy, TSystemProxyDictionary::ksHTTPSPort);
    return dictionary;
}

}  // namespace TSystemProxies
