#pragma once

#include <QString>

namespace Corlen {
namespace SipService {

enum class Transport { Udp, Tcp, Tls };

// A SIP server address as the user types it in the login window:
// "sip:HOST[:PORT][;transport=udp|tcp|tls]", the host an IP literal or a
// name. Anything else reads as invalid, with the reason.
struct ServerAddress {
    bool valid = false;
    QString error;  // why it is not valid
    QString host;
    unsigned short port = 0;
    Transport transport = Transport::Udp;

    // Whether the text names a SIP server at all (its scheme), valid or not.
    static bool isSipAddress(const QString& text);
    static ServerAddress parse(const QString& text);
    // 5060 for UDP and TCP, 5061 for TLS.
    static unsigned short defaultPort(Transport transport);
};

// Whom the user signs in as: "alice" (at the server's own domain) or
// "alice@domain".
struct SipUser {
    bool valid = false;
    QString user;
    QString domain;

    static SipUser parse(const QString& typed, const QString& defaultDomain);
    QString addressOfRecord() const { return QStringLiteral("sip:") + user + '@' + domain; }
};

}  // namespace SipService
}  // namespace Corlen
