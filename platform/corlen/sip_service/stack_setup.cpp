#include "platform/corlen/sip_service/stack_setup.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUdpSocket>

#include "ovra/net/qt/address.h"
#include "ovra/sip/authenticator.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"

namespace Corlen {
namespace SipService {

using Ovra::Bytes;

namespace {

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

// How often a start from a port the system offers is tried once the
// range from the first port is taken.
constexpr int kOfferedStarts = 5;

// A UDP port free just now; 0 when none is.
int freePort() {
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0) ? probe.localPort() : 0;
}

void trustCa(const std::string& path) {
    if (path.empty()) return;
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(QString::fromStdString(path));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

Ovra::Net::Address serverAddress(const StackOptions& o) {
    if (o.serverIp.empty()) return Ovra::Net::Address(bytes(o.serverHost), o.serverPort);
    return Ovra::Net::Address(bytes(o.serverHost), QHostAddress(QString::fromStdString(o.serverIp)),
                              o.serverPort);
}

}  // namespace

Ovra::Sip::ServerSettings StackSetup::settingsFor(const StackOptions& o) {
    Ovra::Sip::ServerSettings s;
    s.setAddress(serverAddress(o));
    s.setSipDomain(bytes(o.domain));
    s.setUri(Ovra::Sip::parseUri(bytes("sip:" + o.domain)));
    s.setSipTimerT1(o.t1);
    s.setSipTimerT2(o.t2);
    s.setSipTimerT4(o.t4);
    s.setUseRport(true);
    s.setUDPKeepalive(o.udpKeepaliveSeconds, bytes(o.udpKeepalivePayload));
    s.setTCPKeepalive(o.tcpKeepaliveSeconds, bytes(o.tcpKeepalivePayload));
    if (o.tcp) s.setUdpSizeLimit(0);
    return s;
}

Ovra::Sip::Identity StackSetup::identityFor(const StackOptions& o) {
    Ovra::Sip::Identity identity;
    identity.setUri(Ovra::Sip::parseUri(bytes("sip:" + o.user + "@" + o.domain)));
    identity.setFullName(bytes(o.user));
    identity.setPassword(bytes(o.password));
    return identity;
}

bool StackSetup::start(const SmartPtr<Ovra::Sip::StackPtr>& stack, const StackOptions& o,
                       SmartPtr<Ovra::Net::FactoryPtr> factory) {
    if (factory.isNull()) factory = Ovra::Net::createFactory();
    trustCa(o.caPath);
    stack->setServerSettings(settingsFor(o));
    stack->setIdentity(identityFor(o));
    for (Ovra::Sip::AuthType kind : {Ovra::Sip::AuthServer, Ovra::Sip::AuthProxy})
        stack->addAuthenticator(SmartPtr<Ovra::Sip::AuthenticatorPtr>(
            new Ovra::Sip::AuthenticatorPtr(Bytes("*"), kind, bytes(o.user), bytes(o.password))));
    bool started = stack->Initialize(factory, o.tls, o.firstPort);
    // Every port of the range taken (many programs on one machine): from
    // a port the system offers, which another program may take first.
    for (int tries = 0; !started && tries < kOfferedStarts; ++tries) {
        const int offered = freePort();
        started = offered != 0 && stack->Initialize(factory, o.tls, offered);
    }
    if (!started) return false;
    stack->startKeepalive();
    return true;
}

}  // namespace SipService
}  // namespace Corlen
