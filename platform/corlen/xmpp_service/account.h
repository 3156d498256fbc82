#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace Corlen {
namespace XmppService {

// Where the account's XMPP service runs. The certificates are trusted on
// top of the program's own list.
struct Server {
    QString host;  // name or address to connect to; the domain when empty
    quint16 port = 5222;
    QString domain;  // the XMPP domain, the name the certificate must carry
    QList<QSslCertificate> trustedCertificates;

    bool isValid() const { return !domain.isEmpty() && port != 0; }
};

// One user's sign-in at that server.
struct Account {
    Server server;
    QString user;  // the local part, or a bare address at the server's domain
    QString password;
    QString resource = QStringLiteral("pondrel");

    QString bareJid() const {
        return user.contains(QLatin1Char('@')) ? user : user + QLatin1Char('@') + server.domain;
    }
};

// The service's times; tests make them small.
struct Timings {
    int retryFirstMs = 2000;  // the first reconnection after a lost connection
    int retryCapMs = 60000;   // the longest wait between reconnections
    int keepAliveSeconds = 60;
};

}  // namespace XmppService
}  // namespace Corlen
