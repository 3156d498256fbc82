#pragma once

#include <QList>
#include <QSslCertificate>

class QNetworkRequest;
class QSslSocket;

namespace Mac {

// The CA list of every TLS connection: the system's certificates and the
// trusted folder's, without the denied folder's (trust_settings.h). Reading
// the system store costs a good part of start-up, so start-up hands it to a
// thread of its own; a connection that starts while it runs waits for it, so
// every connection decides on the same list.
class TrustStore {
public:
    using SystemSource = QList<QSslCertificate> (*)();

    // Builds the list on this thread and makes it the default CA list of
    // every TLS socket.
    static void load();
    // The same on a thread of its own; the system certificates come from
    // the source (the system store when null).
    static void loadInBackground(SystemSource source = nullptr);
    // Blocks until a background load is done; returns at once when none runs.
    static void waitUntilLoaded();
    // Called just before a TLS handshake: waits for a background load and
    // gives the socket, made perhaps before the load ended, the loaded list.
    // Changes nothing when no background load was ever started.
    static void prepareHandshake(QSslSocket& socket);
    // The same for a request of the network access manager, which copies
    // its TLS configuration when it is sent.
    static void prepareRequest(QNetworkRequest& request);

    // Control face for tests: how many callers wait for the load now.
    static int waitingCallers();
};

}  // namespace Mac
