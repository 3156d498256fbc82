#include "tests/meshtide/support/proxy_fixture.h"

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/SystemProxies.h"
#include "meshtide/bvutils/Timing.h"

#include <QNetworkProxyFactory>

namespace Meshtide {
namespace Test {

namespace {

const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                       "all_proxy",  "ALL_PROXY",   "no_proxy",   "NO_PROXY"};

}  // namespace

ProxyFixture::ProxyFixture(const QString& localHostName) : fPac(localHostName) {
    for (const char* name : kProxyVariables) {
        if (!qEnvironmentVariableIsSet(name)) continue;
        fSavedVariables.append({QByteArray(name), qgetenv(name)});
        qunsetenv(name);
    }
}

ProxyFixture::~ProxyFixture() {
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    TProxySettings::fgSkipDirect = false;
    TProxySettings::fgSkipAuto = false;
    TFileUtils::SetInstallFolder(QString());
    TFileUtils::SetNetscapeFolder(QString());
    TSystemProxies::SetSource(nullptr);
    THttpRequest::SetAuthenticationHandler(nullptr);
    gHttpRequestManager.UseLibForTests(0);
    TTiming::SetScale(1);
    for (const char* name : kProxyVariables) qunsetenv(name);
    for (const auto& variable : fSavedVariables) qputenv(variable.first.constData(), variable.second);
}

void ProxyFixture::Record(TProxySettings& settings) {
    QObject::connect(&settings, &TProxySettings::sigCheckingProxySettings, [this](int value) {
        fEvents << QStringLiteral("settings %1").arg(value);
    });
    QObject::connect(&settings, &TProxySettings::sigCheckingProxy, [this](int value, const QString& text) {
        fEvents << QStringLiteral("proxy %1 %2").arg(value).arg(text).trimmed();
    });
    QObject::connect(&settings, &TProxySettings::sigCheckingProxyRetry, [this](long count) {
        fEvents << QStringLiteral("retry %1").arg(count);
    });
}

QStringList ProxyFixture::Events(const QString& kind) const {
    QStringList found;
    const QString prefix = kind + QLatin1Char(' ');
    for (const QString& event : fEvents) {
        if (event.startsWith(prefix)) found << event.mid(prefix.size());
    }
    return found;
}

}  // namespace Test
}  // namespace Meshtide
