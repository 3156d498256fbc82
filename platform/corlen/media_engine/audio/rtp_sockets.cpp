// Before any Qt header: gio's headers use Qt's "signals" keyword as a name.
#include <gio/gio.h>

#include "platform/corlen/media_engine/audio/rtp_sockets.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const int kPairAttempts = 64;

// A UDP socket bound to address:port (0: any port); null with the reason.
GSocket* bound(const QHostAddress& address, quint16 port, QString* error) {
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    GError* problem = nullptr;
    GSocket* socket = g_socket_new(v6 ? G_SOCKET_FAMILY_IPV6 : G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM,
                                   G_SOCKET_PROTOCOL_UDP, &problem);
    if (socket) {
        GInetAddress* host = g_inet_address_new_from_string(address.toString().toLatin1().constData());
        GSocketAddress* where = host ? g_inet_socket_address_new(host, port) : nullptr;
        if (!where || !g_socket_bind(socket, where, FALSE, &problem)) {
            g_object_unref(socket);
            socket = nullptr;
        }
        if (where) g_object_unref(where);
        if (host) g_object_unref(host);
    }
    if (!socket && error)
        *error = problem ? QString::fromUtf8(problem->message) : QStringLiteral("not an address: ") + address.toString();
    if (problem) g_error_free(problem);
    return socket;
}

quint16 portOf(GSocket* socket) {
    GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
    if (!local) return 0;
    const quint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
    g_object_unref(local);
    return port;
}

}  // namespace

RtpSockets::RtpSockets(const QHostAddress& address, quint16 port) : m_Address(address) {
    if (port) {
        bindPair(port);
        return;
    }
    // Any port the system gives whose successor is free too.
    for (int attempt = 0; attempt < kPairAttempts && !isBound(); ++attempt) bindPair(0);
}

RtpSockets::~RtpSockets() {
    if (m_Rtp) g_object_unref(m_Rtp);
    if (m_Rtcp) g_object_unref(m_Rtcp);
}

bool RtpSockets::bindPair(quint16 port) {
    if (m_Rtp) g_object_unref(m_Rtp);
    m_Rtp = bound(m_Address, port, &m_Error);
    const quint16 rtp = m_Rtp ? portOf(m_Rtp) : 0;
    m_Rtcp = rtp && rtp < 65535 ? bound(m_Address, static_cast<quint16>(rtp + 1), &m_Error) : nullptr;
    if (!m_Rtcp && m_Rtp) {
        g_object_unref(m_Rtp);
        m_Rtp = nullptr;
        return false;
    }
    m_Port = rtp;
    if (m_Rtp) m_Error.clear();
    return isBound();
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
