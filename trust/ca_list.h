#pragma once

#include <QList>
#include <QSslCertificate>

class QNetworkRequest;
class QSslSocket;

namespace Trust {

// The CA list of every TLS connection of the libraries, handed over by
// their user. The user may announce the list before it has it (reading the
// desktop's store takes a good part of start-up): a connection that starts
// meanwhile waits for the list, so every connection decides on the same one.
// Until the user announces a list, connections keep Qt's default.
class CaList {
public:
    // The list is on its way: connections wait for it from now on.
    static void expect();
    // The list: it becomes the default CA list of every TLS socket, and the
    // connections that wait go on with it.
    static void deliver(const QList<QSslCertificate>& certificates);
    // Blocks until an expected list is delivered; returns at once otherwise.
    static void waitUntilDelivered();

    // Called just before a TLS handshake: waits for an expected list and
    // gives the socket, made perhaps before the list came, the delivered
    // one. Changes nothing when no list was ever announced.
    static void prepareHandshake(QSslSocket& socket);
    // The same for a request of the network access manager, which copies
    // its TLS configuration when it is sent.
    static void prepareRequest(QNetworkRequest& request);

    // Control face for tests: how many callers wait for the list now.
    static int waitingCallers();
};

}  // namespace Trust
