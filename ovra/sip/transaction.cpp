#include "ovra/sip/transaction.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sdp_key_masking.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/stack_observer.h"
#include "ovra/sip/transactions/packed_texts.h"

OVRA_LOG_SOURCE("ovra/sip/transaction")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

// TransactionMatcher ----------------------------------------------------------

TransactionMatcher::TransactionMatcher() : m_IsResponse(false) {}

TransactionMatcher::TransactionMatcher(MessagePtr const* message) : m_IsResponse(false) {
    if (!message || message->getVias().isEmpty()) return;
    m_IsResponse = message->isResponse();
    m_Method = message->getMethod().toLower();
    const SmartPtr<Headers::ViaPtr>& top = *message->getVias().begin();
    if (top.isNull()) return;
    m_Branch = top.Raw()->Branch().toLower();
    const SmartPtr<UriPtr>& sentBy = top.Raw()->getUri();
    if (!sentBy.isNull()) m_SentBy << sentBy->Domain().toLower() << ':' << sentBy->Port();
}

TransactionMatcher::TransactionMatcher(const TransactionMatcher& other) = default;

TransactionMatcher& TransactionMatcher::operator=(const TransactionMatcher& other) {
    if (this == &other) return *this;
    m_Branch = other.m_Branch;
    m_Method = other.m_Method;
    m_SentBy = other.m_SentBy;
    m_IsResponse = other.m_IsResponse;
    return *this;
}

bool TransactionMatcher::operator==(TransactionMatcher const& other) const {
    using Transactions::viewOf;
    return sameTransaction(viewOf(m_Branch), viewOf(m_Method), viewOf(m_SentBy), m_IsResponse, other);
}

bool sameTransaction(std::string_view branch, std::string_view method, std::string_view sentBy, bool isResponse,
                     const TransactionMatcher& other) {
    using Transactions::viewOf;
    if (branch.empty() || method.empty() || other.Branch().isEmpty() || other.Method().isEmpty()) return false;
    if (branch != viewOf(other.Branch())) return false;
    if (!isResponse && !other.isResponse() && sentBy != viewOf(other.SentBy())) return false;
    const std::string_view otherMethod = viewOf(other.Method());
    if (method == otherMethod) return true;
    return method == "invite" && !other.isResponse() && (otherMethod == "ack" || otherMethod == "cancel");
}

// Transaction -----------------------------------------------------------------

Transaction::Transaction() : m_T1(500), m_T2(4000), m_T4(5000), m_Observer(nullptr) {
    OVRA_SIP_LOG(LevelInfo) << "Transaction initialized";
}

Transaction::~Transaction() {
    OVRA_SIP_LOG(LevelInfo) << "Transaction terminated (destroyed)";
    if (m_Observer) m_Observer->deleted();
}

TransactionObserver* Transaction::setObserver(TransactionObserver* observer) {
    m_Observer = observer;
    return observer;
}

bool Transaction::Initialize(SmartPtr<StackPtr> const& stack) {
    m_Stack = stack;
    if (m_Stack.isNull()) return false;
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    m_T1 = settings.getSipTimerT1();
    m_T2 = settings.getSipTimerT2();
    m_T4 = settings.getSipTimerT4();
    OVRA_INFO << "timeouts:" << m_T1 << " " << m_T2 << " " << m_T4;
    return true;
}

void Transaction::Terminate() {
    OVRA_SIP_LOG(LevelInfo) << "Transaction terminated";
    m_Stack = nullptr;
}

TransactionMatcher Transaction::Matcher() const { return TransactionMatcher(); }

void Transaction::receivedRequest(SmartPtr<RequestPtr>) {}

void Transaction::receivedResponse(SmartPtr<ResponsePtr>) {}

Bytes Transaction::identify(const char* title, const SmartPtr<RequestPtr>& request) const {
    if (request.isNull()) return Bytes("No request to identify.");
    Bytes text(title);
    text << "\nMethod: " << request->getMethod() << "\nCallId: " << request->getCallId()
         << "\nCSeq: " << request->getCSeq() << "\nState: " << currentStateName()
         << "\nBody: " << maskSdpKeys(request->getBody());  // goes into error lines
    return text;
}

bool Transaction::checkStack() const {
    OVRA_ASSERT(!m_Stack.isNull(), "BUG");
    return !m_Stack.isNull();
}

void Transaction::observeState() {
    if (m_Observer) m_Observer->state_changed();
}

void Transaction::observeRequest(const SmartPtr<RequestPtr>& request) {
    if (m_Observer) m_Observer->set_request(request);
}

void Transaction::observeResponse(const SmartPtr<ResponsePtr>& response) {
    if (m_Observer) m_Observer->set_response(response);
}

void Transaction::observeWarning(int level) {
    if (m_Observer) m_Observer->set_warning_level(level);
}

}  // namespace Sip
}  // namespace Ovra
