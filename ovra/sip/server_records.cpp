#include "ovra/sip/server_records.h"

#include <utility>

#include "ovra/sip/ist.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/server_records")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

namespace {

// The state the INVITE transaction logs a record's requests in, and the one
// it ends in.
constexpr int kAcceptedState = IST::sSpecialWait;
constexpr int kEndedState = IST::sTerminated;

}  // namespace

SentDatagram ServerRecords::Record::sent() const {
    return SentDatagram{texts.copy(Wire), logForm, Net::Address(texts.copy(Host), port)};
}

bool ServerRecords::Record::takes(const TransactionMatcher& key) const {
    return sameTransaction(texts.text(Branch), texts.text(Method), texts.text(SentBy), false, key);
}

ServerRecords::ServerRecords() : m_Records(&ServerRecords::expired) {}

ServerRecords::~ServerRecords() = default;

bool ServerRecords::fileAnswered(const TransactionMatcher& key, const SentDatagram& sent,
                                 const Events::TimeStamp& due) {
    return file(Record(), key, Bytes(), sent, due);
}

bool ServerRecords::fileAccepted(const TransactionMatcher& key, unsigned int cseq, const Bytes& localTag,
                                 const SentDatagram& sent, const Events::TimeStamp& due) {
    Record record;
    record.cseq = cseq;
    record.invite = true;
    return file(std::move(record), key, localTag, sent, due);
}

bool ServerRecords::file(Record record, const TransactionMatcher& key, const Bytes& localTag,
                         const SentDatagram& sent, const Events::TimeStamp& due) {
    // Only a request's key is kept: the comparison takes it as such.
    if (key.Branch().isEmpty() || key.isResponse() || sent.wire.isEmpty()) return false;
    const Bytes host = sent.destination.getHost();
    if (host.isEmpty()) return false;
    using Transactions::viewOf;
    if (!record.texts.pack({viewOf(key.Branch()), viewOf(key.Method()), viewOf(key.SentBy()), viewOf(host),
                            viewOf(localTag), viewOf(sent.wire)}))
        return false;
    record.port = sent.destination.getPort();
    record.logForm = sent.logForm;
    m_Records.file(key.Branch(), std::move(record), due);
    return true;
}

bool ServerRecords::absorb(const SmartPtr<RequestPtr>& request, StackPtr& stack) {
    if (request.isNull() || m_Records.isEmpty()) return false;
    const TransactionMatcher key(request.Raw());
    if (key.Branch().isEmpty()) return false;
    const Record* found = m_Records.find(key.Branch(), [&](const Record& record) { return record.takes(key); });
    if (!found) return false;
    const Record& record = *found;
    if (record.invite) {
        absorbForInvite(record, request, stack);
        return true;
    }
    OVRA_SIP_LOG(LevelInfo) << "NIST received request";
    if (stack.m_TransportLayer) stack.m_TransportLayer->retransmitDatagram(record.sent());
    return true;
}

void ServerRecords::absorbForInvite(const Record& record, const SmartPtr<RequestPtr>& request, StackPtr& stack) {
    OVRA_SIP_LOG(LevelInfo) << "IST state: " << kAcceptedState;
    const Bytes& method = request->getMethod();
    if (method == "CANCEL") {
        answerAside(SmartPtr<StackPtr>(&stack), request, record.texts.copy(LocalTag), 200, "OK (IGNORED)");
        return;
    }
    if (method == "INVITE") {
        if (request->getCSeq() != record.cseq)
            OVRA_SIP_LOG(LevelInfo) << "Not a retransmission, dropping";
        else if (stack.m_TransportLayer)
            stack.m_TransportLayer->retransmitDatagram(record.sent());
        return;
    }
    // An ACK of the branch: nobody takes an answer to it.
    OVRA_SIP_LOG(LevelInfo) << "Request received, does not make sense";
}

void ServerRecords::expired(const Record& record) {
    if (record.invite) {
        OVRA_SIP_LOG(LevelInfo) << "Timer H";
        OVRA_SIP_LOG(LevelInfo) << "IST state " << kAcceptedState << " to " << kEndedState;
    } else {
        OVRA_SIP_LOG(LevelInfo) << "Terminating NIST";
    }
}

}  // namespace Sip
}  // namespace Ovra
