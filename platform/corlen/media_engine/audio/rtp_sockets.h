#pragma once

#include <QHostAddress>
#include <QString>

typedef struct _GSocket GSocket;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// The UDP sockets of one stream: RTP on a port and RTCP on the next. Bound
// when made, so the port can go into an offer before media flows; sending
// and receiving share them (symmetric RTP).
class RtpSockets {
public:
    // port 0 takes any free pair.
    RtpSockets(const QHostAddress& address, quint16 port);
    ~RtpSockets();
    RtpSockets(const RtpSockets&) = delete;
    RtpSockets& operator=(const RtpSockets&) = delete;

    bool isBound() const { return m_Rtp && m_Rtcp; }
    QString error() const { return m_Error; }
    QHostAddress address() const { return m_Address; }
    quint16 rtpPort() const { return m_Port; }
    GSocket* rtp() const { return m_Rtp; }
    GSocket* rtcp() const { return m_Rtcp; }

private:
    bool bindPair(quint16 port);

    QHostAddress m_Address;
    quint16 m_Port = 0;
    GSocket* m_Rtp = nullptr;
    GSocket* m_Rtcp = nullptr;
    QString m_Error;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
