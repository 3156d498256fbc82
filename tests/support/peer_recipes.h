#pragma once

#include "tests/support/peer_process.h"

#include <QString>

namespace TestSupport {

// The configurations of the shared peers, by name: each writes its files into
// folder and fills the launch for a peer on 127.0.0.1:port. False, with error,
// for an unknown name or a file that cannot be written.
//
// - "lighttpd-static": lighttpd serving the fixed folder "www" (index.html and
//   hello.txt), access log "access.log".
// - "lighttpd-auth": lighttpd with "/basic/secret.txt" and
//   "/digest/secret.txt" behind Basic and Digest authentication of realm
//   kFilesRealm for kFilesUser.
// - "squid", "squid-auth": squid as a forward proxy for loopback origins
//   without a cache, whole queries in "access.log"; "squid-auth" asks for
//   Basic proxy credentials of realm "Proxy" (kSquidUser).
// - "nginx-tls": nginx over TLS on 127.0.0.1 and 127.0.0.2 with the
//   self-signed "server.pem" (SAN IP:127.0.0.1 only, organisation
//   kTlsOrganisation), a new handshake per request; "access.log" shows the
//   connection number of each request; serves "hello.txt".
// - "nginx-slow": nginx serving "big.bin" (4 MiB) at 64 KiB a second.
// - "squid-ntlm": squid offering NTLM (ntlm_fake_auth, which takes any
//   credentials) and Basic (kSquidUser); "squid-digest": squid asking for
//   Digest proxy credentials of kSquidUser, realm "Proxy".
// - "squid-cache": squid as "squid" but caching in memory what may be cached.
// - "tinyproxy": tinyproxy for 127.0.0.1 without ConnectPort lines, so that
//   CONNECT reaches any port; log "tinyproxy.log".
// - "nginx-ca": nginx over TLS on 127.0.0.1 with "server.pem" signed by the
//   test CA "ca.pem" (SAN IP:127.0.0.1), keep-alive on; "access.log" shows
//   the connection number of each request; serves "hello.txt".
constexpr const char* kFilesRealm = "Files";
constexpr const char* kFilesUser = "fileuser";
constexpr const char* kFilesPassword = "Files-pa55";
constexpr const char* kSquidUser = "proxyuser";
constexpr const char* kSquidPassword = "Proxy-pa55";
constexpr const char* kTlsOrganisation = "Meshtide Test";
constexpr const char* kTlsCommonName = "127.0.0.1";

// tinyproxy as above, for a case that runs its own (in a private network
// namespace, where the shared peers are out of reach).
bool TinyproxyLaunch(const QString& folder, quint16 port, PeerProcess::TLaunch& launch,
                     QString& error);

bool MakePeerLaunch(const QString& name, const QString& folder, quint16 port,
                  PeerProcess::TLaunch& launch, QString& error);

}  // namespace TestSupport
