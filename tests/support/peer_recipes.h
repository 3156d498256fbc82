#pragma once

#include "tests/support/peer_process.h"

#include <QString>

namespace TestSupport {

// The configurations of the shared peers, by name: each writes its files into
// folder and fills the spec for a peer on 127.0.0.1:port. False, with error,
// for an unknown name or a file that cannot be written.
//
// "lighttpd-static": lighttpd serving the fixed folder "www" (index.html and
// hello.txt), access log "access.log".
bool MakePeerSpec(const QString& name, const QString& folder, quint16 port,
                  PeerProcess::TSpec& spec, QString& error);

}  // namespace TestSupport
