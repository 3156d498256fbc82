#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/sessions/sip/sip_call.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

// Follows one blind transfer of ours (RFC 5589): reports the progress of
// the call placed to the REFER's target back through the REFER, and ends
// the transferred call once the new one is answered. A new call that fails
// leaves the transferred call as it is. It goes when the REFER is done.
class TransferFollower : public QObject {
    Q_OBJECT
public:
    // placed may be null: the target could not be called.
    TransferFollower(const SipCall::IncomingRefer& refer, SipCall* transferred, SipCall* placed,
                     QObject* parent = nullptr);
    ~TransferFollower() override;

private:
    void onPlacedState();
    void finish(int status, const QString& reason);

    SipCall::IncomingRefer m_Refer;
    QPointer<SipCall> m_Transferred;
    QPointer<SipCall> m_Placed;
    bool m_RingingReported = false;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
