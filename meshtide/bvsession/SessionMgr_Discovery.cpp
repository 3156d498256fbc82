#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/ServerUrl.h"

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/WebServices.h"

namespace {

// The address a probe found, resolved at once when there is one.
TWebAddress Resolved(TWebAddress address) {
    if (!address.IsEmpty()) address.GetResolvedAddressCount();
    return address;
}

}  // namespace

bool TSessionMgr::FindServer(VHttpRequestAuthenticationHandler* handler, QString const& proxy,
                             TProxySettings::EProxySettingType type) {
    if (fConfig.fFilePath.isEmpty() && fConfig.fDocument.isNull()) return false;

    fUseSecure = false;
    fWebServerURL.clear();
    fContentServerURL = QUrl();
    fRevoVarazuURL.clear();
    TProxySettings* proxySettings = TProxySettings::Get(fSessionID);
    proxySettings->Load();
    THttpRequest::SetAuthenticationHandler(handler);
    proxySettings->SetSiteProxy(fConfig.fSiteProxy);
    switch (type) {
    case TProxySettings::kDirectConnection: setDirectConnection(); break;
    case TProxySettings::kUseSiteProxy: proxy.isEmpty() ? setDirectConnection() : setSiteProxy(proxy); break;
    case TProxySettings::kSkipDirect: proxy.isEmpty() ? setDirectConnection() : setSiteProxy(QString()); break;
    default: break;
    }

    QUrl probeUrl;
    probeUrl.setPath(GetConfServerPath(QStringLiteral("EnumServices")));
    // The proxy search keeps its state here from one probe to the next.
    int searchState = 0;
    auto probe = [&](EServers server, const QUrl& url, TWebAddress& found) {
        fCheckingServer = server;
        fCheckingHost = url.host();
        found = TWebAddress();
        return proxySettings->FindProxyForUrl(url, found, searchState, false);
    };

    if (!fConfig.fSecureServer.IsEmpty()) {
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        const int securityType = settings.GetValue(TSettings::ksSecurityType, 1).toInt();
        if (securityType != 2) fUseSecure = securityType != 0 || fConfig.fForceSSL;
    }

    bool result = false;
    if (!fUseSecure) {
        TWebAddress found;
        result = probe(kWebServerHttp, TServerUrl::WithAddress(probeUrl, fConfig.fHttpServer, QStringLiteral("http"), 0), found);
        if (result) {
            fHttpServerAddress = Resolved(found);
            fWebServerURL = TServerUrl::WithAddress(QUrl(), fConfig.fHttpServer, QStringLiteral("http"), 80);
            fWebServerAddress = fHttpServerAddress;
        } else if (!fConfig.fSecureServer.IsEmpty()) {
            fUseSecure = true;
        }
    }
    if (fConfig.fRequireSecurity || fUseSecure) {
        TWebAddress found;
        result = probe(kWebServerHttps, TServerUrl::WithAddress(probeUrl, fConfig.fSecureServer, QStringLiteral("https"), 0),
                       found);
        if (result) {
            fSecureServerAddress = Resolved(found);
            fWebServerURL = TServerUrl::WithAddress(QUrl(), fConfig.fSecureServer, QStringLiteral("https"), 443);
            fWebServerAddress = fSecureServerAddress;
        }
    }

    // The content and RevoVarazu servers: the web server's own when the
    // description names none.
    auto findServer = [&](EServers server, const QString& text, const QString& path, QUrl& serverUrl,
                          TWebAddress& serverAddress) {
        if (!result) return;
        if (text.isEmpty()) {
            serverUrl = fWebServerURL;
            serverAddress = fWebServerAddress;
            return;
        }
        const QUrl url = TServerUrl::AtServer(fWebServerURL, text, path.isEmpty() ? probeUrl.path() : path);
        TWebAddress found;
        result = probe(server, url, found);
        if (result) {
            serverUrl = url;
            serverAddress = Resolved(found);
        }
    };
    QUrl contentServer;
    findServer(kContentServer, fConfig.fContentServer, QString(), contentServer, fContentServerAddress);
    fContentServerURL = contentServer;
    findServer(kRevoVarazuServer, fConfig.fRevoVarazu, QStringLiteral("/"), fRevoVarazuURL, fRevoVarazuAddress);

    THttpRequest::SetAuthenticationHandler(nullptr);
    emit sigServersFound(result);
    return result;
}

void TSessionMgr::setSiteProxy(QString const& proxy) {
    TProxySettings::fgSkipDirect = true;
    TProxySettings::Get(fSessionID)->SetSiteProxy(proxy);
}

void TSessionMgr::setDirectConnection() {
    TProxySettings::fgSkipDirect = false;
    TProxySettings* proxySettings = TProxySettings::Get(fSessionID);
    proxySettings->SetProxy(QString(), false);
    proxySettings->SetSiteProxy(QString());
}

bool TSessionMgr::Login() {
    if (fWebServerURL.isEmpty()) return false;
    // An earlier login's user handle no longer counts.
    fLogin->deleteLater();
    fLogin = new TLogin(this);
    connect(fLogin, &TLogin::sigLoggedIn, this, &TSessionMgr::OnLoggedIn);
    connect(fLogin, &TLogin::sigLoggedOut, this, &TSessionMgr::OnLoggedOut);
    if (!fLogin->Initialize(fWebServerURL, fWebServerAddress)) return false;
    return fLogin->Login(fConfig.fUserName, fConfig.fPassword);
}

bool TSessionMgr::Logout() {
    if (fWebServerURL.isEmpty() || fLogin->SessionPrefix().isEmpty()) return false;
    return fLogin->Logout();
}

void TSessionMgr::OnCheckingProxy(TProxySettings::EProxyCheck proxy, QString proxyInfo) {
    QString text;
    switch (proxy) {
    case 0: text = tr("Checking direct connection"); break;
    case 1: text = tr("Checking proxy server at %1").arg(proxyInfo); break;
    case 2: text = tr("Retrieving PAC file at %1").arg(proxyInfo); break;
    case 3:
    case 4: text = tr("Detecting proxy settings"); break;
    default: break;
    }
    emit sigCheckingServer(fCheckingServer, fCheckingHost, text);
}

void TSessionMgr::OnLoggedIn(int errorCode) { emit sigLogin(errorCode == 0); }

void TSessionMgr::OnLoggedOut(int) { emit sigLogout(); }
