#include "tests/interop/driver/service_roles.h"

#include <algorithm>

#include "tests/interop/driver/driver.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

bool ServiceRole::waitForSignals(size_t count, int deadlineMs) const {
    return TestSupport::spinUntil([&] { return m_Signals.size() >= count; }, deadlineMs);
}

bool ServiceRole::has(const std::string& signal) const {
    return std::find(m_Signals.begin(), m_Signals.end(), signal) != m_Signals.end();
}

MwiRole::MwiRole(Driver& driver) : service(new MwiPtr), m_Driver(driver) {
    Ovra::Events::Connect(service->sigPending, this, &MwiRole::onPending);
    Ovra::Events::Connect(service->sigActive, this, &MwiRole::onActive);
    Ovra::Events::Connect(service->sigInactive, this, &MwiRole::onInactive);
    Ovra::Events::Connect(service->sigSummary, this, &MwiRole::onSummary);
}

bool MwiRole::initialize(MwiPtr::state_t mode) { return service->Initialize(m_Driver.stack(), mode); }

void MwiRole::onPending(SmartPtr<MwiPtr>) { note("pending"); }

void MwiRole::onActive(SmartPtr<MwiPtr>) { note("active"); }

void MwiRole::onInactive(SmartPtr<MwiPtr>, bool wasPending) {
    note(wasPending ? "inactive true" : "inactive false");
}

void MwiRole::onSummary(SmartPtr<MwiPtr>, MwiPtr::Summary summary, bool waiting) {
    std::string text = "summary";
    for (auto it = summary.begin(); it != summary.end(); ++it) {
        const Ovra::Sip::Service::MwiMessagesInfo& i = it.value();
        text += " " + std::to_string(it.key()) + ":" + std::to_string(i.newMessages) + "," +
                std::to_string(i.oldMessages) + "," + std::to_string(i.newUrgentMessages) + "," +
                std::to_string(i.oldUrgentMessages);
    }
    note(text + (waiting ? " waiting" : " none"));
}

}  // namespace Interop
