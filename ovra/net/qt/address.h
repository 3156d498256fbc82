#pragma once

#include <QHostAddress>

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Core {
namespace Logging {
class Logger;
}
}  // namespace Core

namespace Net {

// A socket end point: the host text as it was passed in, the numeric address
// and a port. Nothing here ever resolves a name: ip is set only from an IP
// literal, and the host text only travels along (TLS peer name, log lines).
// Host and ip are independent and may disagree.
class Address {
public:
    Address();
    Address(const Address& other);
    Address& operator=(const Address& other);
    // ip is parsed from the host text (null unless it is an IP literal).
    Address(const Ovra::Bytes& host, unsigned short port);
    // The host text becomes the numeric address.
    Address(const QHostAddress& ip, unsigned short port);
    Address(const Ovra::Bytes& host, const QHostAddress& ip, unsigned short port);
    ~Address();

    bool setHost(const Ovra::Bytes& host);
    // Always true; text that is no IP literal leaves a null ip.
    bool setIP(const Ovra::Bytes& ip);
    bool setPort(unsigned short port);

    Ovra::Bytes getHost() const { return m_Host; }
    unsigned short getPort() const { return m_Port; }
    // The numeric address without any IPv6 scope; empty for a null ip.
    Ovra::Bytes IP() const;
    // 1 for IPv6, 0 for IPv4 or a null ip.
    int Type() const;

    operator QHostAddress() const { return m_IP; }

    // Address and port only; the host texts play no part.
    bool operator==(const Address& other) const;
    bool operator!=(const Address& other) const { return !(*this == other); }

private:
    Ovra::Bytes m_Host;
    QHostAddress m_IP;
    unsigned short m_Port;
};

// "[ip]:port" for IPv6, "ip:port" otherwise.
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Address& address);

}  // namespace Net
}  // namespace Ovra
