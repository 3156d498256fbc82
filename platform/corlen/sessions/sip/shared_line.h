#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Sip {
class StackPtr;
namespace Service {
class CallInfoPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace Sessions {
namespace Sip {

// The user's own line where the account shares it with other devices:
// libovra's call-information service subscribes to its appearances
// ("call-info" at the user's address), follows whether one of them is
// busy, and hands their conference addresses to the calls. A server that
// ends the subscription as a duplicate login signs the user out.
class SharedLine : public QObject {
    Q_OBJECT
public:
    SharedLine(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>& stack,
               std::function<void()> forcedLogout, QObject* parent = nullptr);
    ~SharedLine() override;

    bool start();
    void stop();
    // Subscribes anew (a new registration: the server may have forgotten
    // the subscription).
    void restart();
    // Whether an appearance of the line is progressing, active or held.
    bool isBusy() const { return m_Busy; }

signals:
    void busyChanged(bool busy);

private:
    class Listener;
    std::unique_ptr<Listener> m_Listener;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Service::CallInfoPtr> m_Service;
    std::function<void()> m_ForcedLogout;
    bool m_Busy = false;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
