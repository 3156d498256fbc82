#include "platform/corlen/sip_service/transfer_file.h"

namespace Corlen {
namespace SipService {

TransferFile::TransferFile(bool incoming, const QString& peer, int stallMs, QObject* parent)
    : QObject(parent), m_Incoming(incoming), m_Peer(peer) {
    m_Stall.setSingleShot(true);
    m_Stall.setInterval(stallMs);
    connect(&m_Stall, &QTimer::timeout, this, [this] {
        if (!isFinished()) stalled();
    });
}

void TransferFile::setBytes(qint64 bytes) {
    if (m_Stall.isActive()) m_Stall.start();
    if (bytes == m_Bytes) return;
    m_Bytes = bytes;
    emit changed();
}

void TransferFile::setState(State state, Reason reason) {
    // An ended transfer keeps how it ended.
    if (isFinished() || (state == m_State && reason == m_Reason)) return;
    m_State = state;
    m_Reason = reason;
    if (isFinished()) m_Stall.stop();
    emit changed();
}

void TransferFile::watchForStall() {
    if (m_Stall.interval() > 0 && !isFinished()) m_Stall.start();
}

}  // namespace SipService
}  // namespace Corlen
