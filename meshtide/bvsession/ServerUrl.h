#pragma once

#include <QString>
#include <QUrl>

class TWebAddress;

// How discovery turns the description's server addresses into the URLs it
// probes and keeps.
class TServerUrl {
public:
    // url with the scheme and the address's host; the port only when it is
    // neither 0 nor defaultPort (0 keeps every given port).
    static QUrl WithAddress(QUrl url, const TWebAddress& address, const QString& scheme,
                            unsigned short defaultPort);
    // The web server's URL moved to the host of another server's address
    // text, with path as its path. A port in the text is set, 443 switching
    // the scheme to https and 80 to http; without one the web server's scheme
    // and port stay.
    static QUrl AtServer(QUrl webServerUrl, const QString& address, const QString& path);
};
