#include "tests/interop/driver/registration_role.h"

#include "ovra/sip/sipmes.h"
#include "platform/corlen/sip_service/registration_keeper.h"
#include "tests/interop/driver/driver.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

RegistrationRole::RegistrationRole(Driver& driver)
    : registration(new RegistrationPtr), m_Driver(driver) {
    Ovra::Events::Connect(registration->registered, this, &RegistrationRole::onRegistered);
    Ovra::Events::Connect(registration->refreshed, this, &RegistrationRole::onRefreshed);
    Ovra::Events::Connect(registration->ended, this, &RegistrationRole::onEnded);
    Ovra::Events::Connect(registration->expiresChanged, this, &RegistrationRole::onExpiresChanged);
    Ovra::Events::Connect(registration->terminated, this, &RegistrationRole::onTerminated);
}

bool RegistrationRole::initialize() { return registration->Initialize(m_Driver.stack()); }

bool RegistrationRole::registerAndWait(int deadlineMs) {
    return Corlen::SipService::RegistrationKeeper::begin(registration, m_Driver.stack()) &&
           waitFor("registered", deadlineMs);
}

void RegistrationRole::note(const std::string& name) {
    seen.push_back({Ovra::Events::TimeStamp(), name});
}

void RegistrationRole::onRegistered(SmartPtr<RegistrationPtr>) { note("registered"); }

void RegistrationRole::onRefreshed(SmartPtr<RegistrationPtr>) { note("refreshed"); }

void RegistrationRole::onEnded(SmartPtr<RegistrationPtr>, SmartPtr<Ovra::Sip::ResponsePtr> response) {
    endedWith = response;
    note(response.isNull() ? "ended null" : "ended " + std::to_string(response->StatusCode()));
}

void RegistrationRole::onExpiresChanged(int seconds) {
    note("expiresChanged " + std::to_string(seconds));
}

void RegistrationRole::onTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>) { note("terminated"); }

std::vector<std::string> RegistrationRole::names() const {
    std::vector<std::string> out;
    for (const Signal& s : seen) out.push_back(s.name);
    return out;
}

bool RegistrationRole::waitFor(const std::string& name, int deadlineMs) const {
    return TestSupport::spinUntil(
        [&] {
            for (const Signal& s : seen)
                if (s.name == name) return true;
            return false;
        },
        deadlineMs);
}

long long RegistrationRole::millisecondsBetween(const std::string& first,
                                               const std::string& second) const {
    const Signal* a = nullptr;
    const Signal* b = nullptr;
    for (const Signal& s : seen) {
        if (!a && s.name == first) a = &s;
        else if (a && !b && s.name == second) b = &s;
    }
    if (!a || !b) return -1;
    return static_cast<long long>(a->at.DifferenceInMilliseconds(b->at));
}

}  // namespace Interop
