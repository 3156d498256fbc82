#pragma once

#include <QTcpServer>

#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"
#include "ovra/net/qt/address.h"

namespace Ovra {
namespace Net {
namespace Tcp {

class SocketPtr;

// A TCP server that turns every accepted connection into a connected plain
// SocketPtr (reading off) and announces it queued (call style 1). An
// announcement that nobody receives releases the socket, which closes it.
class ListenerPtr : public QTcpServer, public Ovra::Core::RefCountable {
    Q_OBJECT

public:
    using Ptr = Ovra::Core::Refcounting::SmartPtr<ListenerPtr>;

    ListenerPtr();
    ~ListenerPtr() override;

    bool Initialize() { return true; }
    // False when listening already or when the port cannot be had.
    bool startListening(const Address& local);
    bool stopListening();

    Ovra::Events::Signal1<Ptr> sigListening;
    Ovra::Events::Signal1<Ptr> sigStoppedListening;
    Ovra::Events::Signal2<Ptr, Ovra::Core::Refcounting::SmartPtr<SocketPtr>> sigNewConnection;

protected:
    void incomingConnection(qintptr descriptor) override;
};

}  // namespace Tcp
}  // namespace Net
}  // namespace Ovra
