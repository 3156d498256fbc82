#pragma once

#include <string>

#include "ovra/core/refcount.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/server_settings.h"

namespace Ovra {
namespace Sip {
class StackPtr;
}
}  // namespace Ovra

namespace Corlen {
namespace SipService {

// Who the stack signs in as and where its server is, with the timers and
// keep-alives it runs with.
struct StackOptions {
    std::string domain = "example.test";
    std::string user = "alice";
    std::string password;
    std::string serverHost = "127.0.0.1";  // the name the TLS certificate must carry
    std::string serverIp;                  // empty: serverHost is an IP literal
    unsigned short serverPort = 0;
    unsigned short firstPort = 0;  // where the search for a local port starts
    bool tls = false;
    bool tcp = false;  // every request over the stream transport
    unsigned int t1 = 500;
    unsigned int t2 = 4000;
    unsigned int t4 = 5000;
    int udpKeepaliveSeconds = -1;
    std::string udpKeepalivePayload = "\r\n\r\n";
    int tcpKeepaliveSeconds = -1;
    std::string tcpKeepalivePayload = "\r\n\r\n";
    std::string caPath;  // added to Qt's default TLS configuration
};

// Configures a stack from the options (server, identity, digest
// credentials for any realm) and starts its network and keep-alives.
class StackSetup {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    static Ovra::Sip::ServerSettings settingsFor(const StackOptions& options);
    static Ovra::Sip::Identity identityFor(const StackOptions& options);
    // False when the stack's network does not start.
    static bool start(const SmartPtr<Ovra::Sip::StackPtr>& stack, const StackOptions& options,
                      SmartPtr<Ovra::Net::FactoryPtr> factory = SmartPtr<Ovra::Net::FactoryPtr>());
};

}  // namespace SipService
}  // namespace Corlen
