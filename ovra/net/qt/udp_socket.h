#pragma once

#include <QObject>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/net/qt/address.h"

class QByteArray;
class QUdpSocket;

namespace Ovra {
namespace Net {
namespace Udp {

// A UDP socket bound once to a local address. Every received datagram is
// emitted at once (call style 0), with its sender, while reading is on;
// while it is off datagrams wait in the system's queue.
class SocketPtr : public QObject, public Ovra::Core::RefCountable, public Ovra::Events::Object {
    Q_OBJECT

public:
    SocketPtr();
    ~SocketPtr() override;

    bool Initialize() { return true; }
    // Once only: false when already bound or the bind fails.
    bool Bind(const Address& local);
    // Numeric host text and the port the system assigned.
    Address localAddress() const;
    void enableReading(bool on);
    void readAll();
    // One datagram; false unbound, for empty data, port 0 or a send error.
    // Virtual beside readDatagram, as a test seam.
    virtual bool Send(const Address& to, const Ovra::Bytes& data);
    bool Close();
    int Status() const { return m_Status; }

    Ovra::Events::Signal3<Ovra::Core::Refcounting::SmartPtr<SocketPtr>, Address, Ovra::Bytes>
        sigPacketReceived;

public slots:
    void readyRead();

protected:
    // Reads the next datagram; -1 when the read fails.
    virtual qint64 readDatagram(QByteArray& buffer, QHostAddress& sender, quint16& senderPort);

private:
    // Unhooks the Qt socket, closes it and leaves it to deferred deletion.
    void dropSocket();

    int m_Status;
    QUdpSocket* m_Socket;
    bool m_Reading;
};

}  // namespace Udp
}  // namespace Net
}  // namespace Ovra
