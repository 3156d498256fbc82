#include "ovra/sip/transaction.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE_CHANNEL("ovra/sip/transaction", "SipLogger")

namespace Ovra {
namespace Sip {

Transaction::Transaction() : m_T1(500), m_T2(4000), m_T4(5000), m_Observer(nullptr) {}

Transaction::~Transaction() = default;

void Transaction::Terminate() {
    OVRA_DEBUG << "Terminating transaction";
    m_Stack = nullptr;
}

void Transaction::receivedRequest(SmartPtr<RequestPtr>) {}

void Transaction::receivedResponse(SmartPtr<ResponsePtr>) {}

}  // namespace Sip
}  // namespace Ovra
