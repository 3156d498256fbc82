#include "ovra/net/qt/tcp_listener.h"

#include <QSslSocket>
#include <unistd.h>

#include "ovra/core/log.h"
#include "ovra/net/qt/tcp_socket.h"

OVRA_LOG_SOURCE("ovra/net/qt/tcp_listener")

namespace Ovra {
namespace Net {
namespace Tcp {

ListenerPtr::ListenerPtr() = default;

ListenerPtr::~ListenerPtr() = default;

bool ListenerPtr::startListening(const Address& local) {
    if (isListening()) return false;
    if (!listen(static_cast<QHostAddress>(local), local.getPort())) return false;
    sigListening(Ptr(this), 1);
    return true;
}

bool ListenerPtr::stopListening() {
    if (!isListening()) return false;
    close();
    sigStoppedListening(Ptr(this), 1);
    return true;
}

void ListenerPtr::incomingConnection(qintptr descriptor) {
    OVRA_INFO << "Accepting new socket";
    auto* accepted = new QSslSocket;
    if (!accepted->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                       QIODevice::ReadWrite)) {
        OVRA_ERROR << "Cannot take over accepted socket: " << accepted->errorString();
        delete accepted;
        ::close(static_cast<int>(descriptor));
        return;
    }
    // Incoming connections are plain TCP: no server-side TLS here.
    SocketPtr::Ptr socket(new SocketPtr(false));
    socket->InitializeConnected(accepted);
    sigNewConnection(Ptr(this), socket, 1);
}

}  // namespace Tcp
}  // namespace Net
}  // namespace Ovra
