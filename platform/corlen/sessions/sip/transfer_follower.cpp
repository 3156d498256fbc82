#include "platform/corlen/sessions/sip/transfer_follower.h"

#include <QTimer>

#include "ovra/core/log.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/transfer")

namespace Corlen {
namespace Sessions {
namespace Sip {

TransferFollower::TransferFollower(const SipCall::IncomingRefer& refer, SipCall* transferred, SipCall* placed,
                                   QObject* parent)
    : QObject(parent), m_Refer(refer), m_Transferred(transferred), m_Placed(placed) {
    if (!placed) {
        // Reported on the next turn, as the placed call's end would be.
        QTimer::singleShot(0, this, [this] { finish(503, QStringLiteral("Service Unavailable")); });
        return;
    }
    connect(placed, &MediaEngine::CallBasePtr::stateChanged, this, &TransferFollower::onPlacedState);
    onPlacedState();
}

TransferFollower::~TransferFollower() = default;

void TransferFollower::onPlacedState() {
    if (!m_Placed || m_Refer.isNull()) return;
    switch (m_Placed->getCallState()) {
    case MediaEngine::CallBasePtr::Ringing:
        if (!m_RingingReported) m_Refer->Notify(180, Ovra::Bytes("Ringing"));
        m_RingingReported = true;
        break;
    case MediaEngine::CallBasePtr::Active:
        finish(200, QStringLiteral("OK"));
        if (m_Transferred && m_Transferred->getCallState() != MediaEngine::CallBasePtr::Ended) {
            OVRA_INFO << "Transfer answered: the transferred call ends";
            m_Transferred->close();
        }
        break;
    case MediaEngine::CallBasePtr::Ended:
        // The target's own answer, else the call could not be made at all.
        if (m_Placed->endStatus() >= 300)
            finish(m_Placed->endStatus(), m_Placed->endReason());
        else
            finish(503, QStringLiteral("Service Unavailable"));
        break;
    default: break;
    }
}

void TransferFollower::finish(int status, const QString& reason) {
    if (m_Refer.isNull()) return;
    OVRA_INFO << "Transfer ends with " << status;
    m_Refer->Notify(static_cast<unsigned short>(status), QSTB(reason));
    m_Refer = nullptr;
    if (m_Placed) disconnect(m_Placed, nullptr, this, nullptr);
    deleteLater();
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
