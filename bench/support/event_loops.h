// The Qt application and libovra's event loop for the benchmarks that run
// sockets, a spin that runs both until a condition holds, and a plain Qt
// socket pair.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "ovra/events/eventloop.h"

namespace BenchSupport {

// One QCoreApplication for the process, with libovra's loop on it.
inline void ensureApplication(const char* programName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        Ovra::Events::Initialize();
        return a;
    }();
    (void)app;
}

// Runs the loops until done() holds (or a very long bound passes).
template <typename Done>
bool spin(Done done) {
    for (int i = 0; i < 100000000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// A plain Qt socket pair on loopback: client connected to server, the
// server's side in accepted. False when the connection did not come.
inline bool connectLoopback(QTcpServer& server, QTcpSocket& client,
                            std::unique_ptr<QTcpSocket>& accepted) {
    server.listen(QHostAddress::LocalHost, 0);
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    return spin([&] {
        if (!accepted && server.hasPendingConnections())
            accepted.reset(server.nextPendingConnection());
        return accepted && client.state() == QAbstractSocket::ConnectedState;
    });
}

}  // namespace BenchSupport
