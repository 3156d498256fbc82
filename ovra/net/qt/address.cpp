#include "ovra/net/qt/address.h"

#include <QString>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/net/qt/address")

namespace Ovra {
namespace Net {

namespace {

QHostAddress parseLiteral(const Ovra::Bytes& text) {
    QHostAddress ip;
    // setAddress accepts IPv4 and IPv6 literals (with a "%" scope) and never
    // looks a name up; anything else leaves the address null.
    if (!ip.setAddress(QString::fromLatin1(text.Ptr(), static_cast<int>(text.Length()))))
        ip.clear();
    return ip;
}

}  // namespace

Address::Address() : m_Port(0) {}

Address::Address(const Address& other)
    : m_Host(other.m_Host), m_IP(other.m_IP), m_Port(other.m_Port) {}

Address& Address::operator=(const Address& other) {
    if (this == &other) return *this;
    m_Host = other.m_Host;
    m_IP = other.m_IP;
    m_Port = other.m_Port;
    return *this;
}

Address::Address(const Ovra::Bytes& host, unsigned short port)
    : m_Host(host), m_IP(parseLiteral(host)), m_Port(port) {
    OVRA_INFO << "I am " << IP() << " because of " << m_Host;
}

Address::Address(const QHostAddress& ip, unsigned short port) : m_IP(ip), m_Port(port) {
    m_Host = IP();
}

Address::Address(const Ovra::Bytes& host, const QHostAddress& ip, unsigned short port)
    : m_Host(host), m_IP(ip), m_Port(port) {}

Address::~Address() = default;

bool Address::setHost(const Ovra::Bytes& host) {
    m_Host = host;
    return true;
}

bool Address::setIP(const Ovra::Bytes& ip) {
    m_IP = parseLiteral(ip);
    return true;
}

bool Address::setPort(unsigned short port) {
    m_Port = port;
    return true;
}

Ovra::Bytes Address::IP() const {
    QByteArray text = m_IP.toString().toUtf8();
    const int scope = text.indexOf('%');
    if (scope >= 0) text.truncate(scope);
    // Empty rather than null, so a log line shows nothing for it.
    Ovra::Bytes ip;
    ip.Append(text.constData(), static_cast<unsigned long>(text.size()));
    return ip;
}

int Address::Type() const { return m_IP.protocol() == QAbstractSocket::IPv6Protocol ? 1 : 0; }

bool Address::operator==(const Address& other) const {
    return m_IP == other.m_IP && m_Port == other.m_Port;
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Address& address) {
    if (address.Type() == 1) return line << "[" << address.IP() << "]:" << address.getPort();
    return line << address.IP() << ":" << address.getPort();
}

}  // namespace Net
}  // namespace Ovra
