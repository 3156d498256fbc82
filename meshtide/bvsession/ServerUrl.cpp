#include "meshtide/bvsession/ServerUrl.h"

#include "meshtide/bvutils/WebAddress.h"

QUrl TServerUrl::WithAddress(QUrl url, const TWebAddress& address, const QString& scheme,
                             unsigned short defaultPort) {
    unsigned short port = 0;
    url.setScheme(scheme);
    url.setHost(address.GetAddress(port));
    url.setPort(port == 0 || port == defaultPort ? -1 : port);
    return url;
}

QUrl TServerUrl::AtServer(QUrl url, const QString& address, const QString& path) {
    unsigned short port = 0;
    url.setHost(TWebAddress(address, 0).GetAddress(port));
    if (port) {
        if (port == 443) url.setScheme(QStringLiteral("https"));
        if (port == 80) url.setScheme(QStringLiteral("http"));
        url.setPort(port);
    }
    url.setPath(path);
    return url;
}
