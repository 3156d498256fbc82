#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "ovra/core/refcount.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/sip_service/timings.h"

namespace Ovra {
namespace Sip {
class StackPtr;
}
}  // namespace Ovra

namespace Corlen {
namespace SipService {
class LineWatch;
}
namespace Sessions {
class BlfHolder;
namespace Sip {

// Team telephony over SIP: the lines of the users the account monitors,
// each followed by its dialog events, shown through the session's BLF
// controller; a ringing line's call can be picked up.
class MonitoredLines : public QObject {
    Q_OBJECT
public:
    MonitoredLines(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>& stack,
                   const SipService::Timings& timings, Contacts::Contacts* contacts, BlfHolder* holder,
                   const QStringList& addresses, QObject* parent = nullptr);
    ~MonitoredLines() override;

    // Subscribes each line anew (a new registration: the server may have
    // forgotten the subscriptions).
    void restart();
    void stop();
    Contacts::BlfController* controller() const { return m_Controller; }
    // The call a dial string picks up; none when it is no ringing line's.
    std::optional<Contacts::BlfController::Pickup> pickupFor(const QString& dialString,
                                                            const QString& pickupCode) const;

private:
    Contacts::BlfController* m_Controller;  // a child
    QPointer<BlfHolder> m_Holder;
    std::vector<std::unique_ptr<SipService::LineWatch>> m_Watches;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
