// The UDP path of the session transport: probing the servers the session
// names, adopting the socket the first one answers, reading its coded
// datagrams, sending channel data of UDP-bound channels as datagrams, and,
// while there is no UDP socket, the HTTP feedback on UDP-capable data.
#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/TransportTiming.h"
#include "meshtide/bvsession/UdpDatagram.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ReedSolomon.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QRecursiveMutex>
#include <QTimer>
#include <QUdpSocket>
#include <QtDebug>

using namespace TTransportTiming;

namespace {

constexpr int kUdpSlots = 3;

bool atLeast(quint32 since, quint32 now, const TTiming::TInterval& interval) {
    return qint64(quint32(now - since)) >= interval.Milliseconds();
}

}  // namespace

bool TSessionTransport::WriteDatagram(QUdpSocket* socket, const QByteArray& datagram, const QHostAddress& address,
                                      quint16 port) const {
    return !datagram.isEmpty() && socket->writeDatagram(datagram, address, port) == datagram.size();
}

void TSessionTransport::DiscardUdpSocket(QUdpSocket* socket) {
    // The slots are read by senders on other threads under the channel lock.
    TMutexLocker lock(fChannelLock);
    fUdpProbeSockets.removeOne(socket);
    for (TUdpSlot& slot : fUdpSlots) {
        if (slot.fSocket == socket) slot.fSocket = nullptr;
    }
    socket->close();
    socket->deleteLater();
}

void TSessionTransport::DiscardUdpProbeSockets() {
    for (QUdpSocket* socket : fUdpProbeSockets) {
        socket->close();
        socket->deleteLater();
    }
    fUdpProbeSockets.clear();
}

bool TSessionTransport::OpenMulticastSocket(TSessionChannel::ESocketType, TWebAddress) { return false; }

// --- Probing ------------------------------------------------------------------------------

void TSessionTransport::OnUdpConnTimer() {
    if (fUdpRetryCount > 0 && fReedSolomon) {
        --fUdpRetryCount;
        const QByteArray probe = TUdpDatagram::Code(*fReedSolomon, TSessionMsg(TSessionMsg::kCmd_UdpProbe, 128));
        int written = 0;
        for (const QHostAddress& server : fUdpServers) {
            for (QUdpSocket* socket : fUdpProbeSockets) {
                if (WriteDatagram(socket, probe, server, fUdpServerPort)) ++written;
            }
        }
        if (written > 0) {
            fUdpConnTimer->start();
            return;
        }
    }
    if (!fUdpProbeSockets.isEmpty()) {
        Log(eLogInfo, QStringLiteral("TSessionTransport::OnUdpConnTimer() no UDP server answered, using HTTP"));
    }
    DiscardUdpProbeSockets();
}

// --- Receiving ----------------------------------------------------------------------------

void TSessionTransport::OnReceiveUdp() {
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    if (!socket || !fReedSolomon) return;
    // -1: a probe socket; else the slot.
    int arrival = -1;
    if (!fUdpProbeSockets.contains(socket)) {
        arrival = kUdpSlots;
        for (int i = 0; i < kUdpSlots; ++i) {
            if (fUdpSlots[i].fSocket == socket) arrival = i;
        }
        if (arrival == kUdpSlots) return;
    }

    QList<TSessionMsg> batch;
    while (socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        QByteArray datagram;
        QHostAddress from;
        quint16 port = 0;
        bool whole = size >= 0 && size <= TUdpDatagram::kMaxSize;
        if (whole) {
            datagram.resize(int(size));
            whole = socket->readDatagram(datagram.data(), size, &from, &port) == size;
        }
        // Only the servers the session named count: anyone else's datagram
        // is dropped whatever it holds, and the socket stays.
        if (whole && !fUdpServers.contains(from)) continue;
        TSessionMsg msg;
        if (!whole || !TUdpDatagram::Read(*fReedSolomon, datagram, msg)) {
            Log(eLogWarning, QStringLiteral("TSessionTransport::OnReceiveUdp() bad datagram of %1 bytes from %2:%3, "
                                            "closing the socket")
                                 .arg(size)
                                 .arg(from.toString())
                                 .arg(port));
            DiscardUdpSocket(socket);
            return;
        }
        msg.SetPeer(from, port);
        msg.SetArrivalSocket(arrival < 0 ? TSessionMsg::kNoArrivalSocket : quint8(arrival));
        batch << msg;
    }

    if (arrival >= 0) {
        for (const TSessionMsg& msg : batch) HandleIncomingMessage(msg);
        return;
    }
    // Within one batch the last reply decides.
    const TSessionMsg* reply = nullptr;
    for (const TSessionMsg& msg : batch) {
        if (msg.GetCommand() == TSessionMsg::kCmd_UdpProbeReply) reply = &msg;
    }
    if (reply) AdoptUdpSocket(socket, *reply);
}

void TSessionTransport::AdoptUdpSocket(QUdpSocket* socket, const TSessionMsg& reply) {
    TMutexLocker lock(fChannelLock);
    fUdpProbeSockets.removeOne(socket);
    TUdpSlot& slot = fUdpSlots[0];
    // The first server that answers wins.
    if (slot.fSocket) {
        socket->close();
        socket->deleteLater();
        return;
    }
    DiscardUdpProbeSockets();
    slot.fPeerAddress = reply.GetPeerAddress();
    slot.fPeerPort = reply.GetPeerPort();
    TSessionMsg local(TSessionMsg::kCmd_UdpLocalAddress, 128);
    const bool built = local.AddParam(socket->localAddress()) && local.AddParam(quint16(socket->localPort())) &&
                       local.AddParam(quint32(fClassId)) && local.AddParam(quint32(fOwnUserId));
    if (!built ||
        !WriteDatagram(socket, TUdpDatagram::Code(*fReedSolomon, local), slot.fPeerAddress, slot.fPeerPort)) {
        Log(eLogWarning, QStringLiteral("TSessionTransport::OnReceiveUdp() cannot register the UDP address, "
                                        "using HTTP"));
        socket->close();
        socket->deleteLater();
        return;
    }
    slot.fSocket = socket;
    Log(eLogInfo, QStringLiteral("TSessionTransport::OnReceiveUdp() UDP path from %1:%2 to %3:%4")
                      .arg(socket->localAddress().toString())
                      .arg(socket->localPort())
                      .arg(slot.fPeerAddress.toString())
                      .arg(slot.fPeerPort));
}

// --- Sending --------------------------------------------------------------------------------

bool TSessionTransport::TryToSendUnreliableMessage(const TSessionMsg& msg) {
    if (msg.GetLength() < TSessionMsg::kHeaderSize || !IsChannelData(msg.GetCommand())) return false;
    int offset = 0;
    unsigned char number = 0;
    if (!msg.ParseData(offset, number)) return false;
    const TSessionChannel* channel = fChannels[number];
    const int kind = channel ? int(channel->GetSocketType()) : -1;
    if (kind < 0 || kind >= kUdpSlots || !fUdpSlots[kind].fSocket || !fReedSolomon) return false;
    const TUdpSlot& slot = fUdpSlots[kind];
    const QByteArray datagram = TUdpDatagram::Code(*fReedSolomon, msg);

    const quint32 now = Now();
    TUdpSendStats& stats = fUdpStats;
    if (!stats.fWindowOpen) stats = TUdpSendStats{true, now, 0, 0, 0};
    stats.fBytes += datagram.size();
    stats.fLargest = qMax(stats.fLargest, qint64(datagram.size()));
    ++stats.fPackets;
    if (atLeast(stats.fWindowStart, now, kUdpReportWindow)) {
        stats.fWindowOpen = false;
        qDebug("UDP Send: %lld %lld %lld", stats.fBytes, stats.fLargest, stats.fPackets);
        TLogger::instance()->log(
            eLogDebug,
            QStringLiteral("UDP DATA: #Bytes sent %1, Largest packet sent %2, Number of packets sent %3")
                .arg(stats.fBytes)
                .arg(stats.fLargest)
                .arg(stats.fPackets),
            QString(), QVariant());
    }

    if (!WriteDatagram(slot.fSocket, datagram, slot.fPeerAddress, slot.fPeerPort)) return false;
    if (kind == 0) {
        fSlot0LastSendTick = now;
        fUdpBudgetBytes += datagram.size();
    }
    return true;
}

void TSessionTransport::SendHttpFeedback() {
    TMutexLocker lock(fChannelLock);
    const quint32 now = Now();
    if (fConnectionState != 2 || fUdpSlots[0].fSocket || !atLeast(fLastFeedbackTick, now, kHttpFeedbackInterval)) {
        return;
    }
    fLastFeedbackTick = now;
    for (int i = kFeedbackSlots - 1; i >= 0; --i) {
        TFeedbackSlot& slot = fFeedbackSlots[i];
        if (!slot.fFlag) continue;
        // Cleared first, whether or not the send succeeds.
        slot.fFlag = false;
        TSessionMsg feedback(TSessionMsg::kCmd_HttpFeedback, 128);
        feedback.AddParam(quint8(0));
        feedback.AddParam(quint32(slot.fUserId));
        feedback.AddParam(quint32(slot.fCounter));
        SendSessionMsg(feedback, TSessionMsg::ePriority3);
    }
}

// --- State the tests read -----------------------------------------------------------------

TSessionTransport::TUdpSendStats TSessionTransport::GetUdpSendStats() const {
    TMutexLocker lock(fChannelLock);
    return fUdpStats;
}

quint32 TSessionTransport::GetSlot0LastSendTick() const {
    TMutexLocker lock(fChannelLock);
    return fSlot0LastSendTick;
}

int TSessionTransport::GetUdpBudgetBytes() const {
    TMutexLocker lock(fChannelLock);
    return fUdpBudgetBytes;
}

void TSessionTransport::SetFeedbackSlot(int index, const TFeedbackSlot& slot) {
    TMutexLocker lock(fChannelLock);
    fFeedbackSlots[index] = slot;
}
