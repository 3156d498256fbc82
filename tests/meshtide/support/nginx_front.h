#pragma once

#include "tests/support/peer_process.h"

#include <QString>
#include <QTemporaryDir>

namespace Meshtide {
namespace Test {

// One nginx of the case in front of one backend port (the case's fake
// conference server): a buffering reverse proxy, an unbuffered one and an
// unbuffered one over TLS, whose certificate a test CA of the case signs for
// 127.0.0.1. Stopped by its process id with the object.
class NginxFront {
public:
    // False, failing the calling test with the reason, when nginx does not
    // come up. trustCa adds the case's CA to this process's TLS defaults.
    bool start(quint16 backendPort, bool trustCa);

    quint16 bufferedPort() const { return m_buffered; }
    quint16 unbufferedPort() const { return m_unbuffered; }
    quint16 tlsPort() const { return m_tls; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    TestSupport::PeerProcess m_nginx;
    quint16 m_buffered = 0;
    quint16 m_unbuffered = 0;
    quint16 m_tls = 0;
};

}  // namespace Test
}  // namespace Meshtide
