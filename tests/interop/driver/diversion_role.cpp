#include "tests/interop/driver/service_roles.h"

#include "ovra/sip/services/calldiversion/calldiversion.h"
#include "ovra/sip/transactions/trans_nist.h"

namespace Interop {

DiversionRole::DiversionRole(Driver& driver) : service(new Ovra::Sip::Service::CallDiversionInfoPtr) {
    service->Initialize(driver.stack());
    Ovra::Events::Connect(service->sigDiversionNotification, this, &DiversionRole::onNotification);
    Ovra::Events::Connect(driver.stack()->newRequest, this, &DiversionRole::onNewRequest);
}

DiversionRole::~DiversionRole() = default;

void DiversionRole::onNewRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> transaction) {
    offered.push_back(transaction);
}

void DiversionRole::onNotification() {
    ++notifications;
    answeredFirst.push_back(!offered.empty() &&
                            offered.back()->state() == Ovra::Sip::Transactions::NistPtr::Completed);
}

}  // namespace Interop
