#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/timestamp.h"
#include "ovra/sip/transaction.h"
#include "ovra/sip/transactions/packed_texts.h"
#include "ovra/sip/transactions/record_deadlines.h"
#include "ovra/sip/transport.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;

// First-generation server transactions past their final response over UDP
// (the INVITE sessions' BYE and other in-dialog answers, and the 2xx of an
// INVITE), each kept until its last timer as a record of what a late
// retransmission needs: the request's key with the sent-by, the final
// response's datagram and one deadline, under one timer for all. A finished
// call leaves only these behind, not the transaction objects with their
// requests, responses, timers and signals.
class ServerRecords {
public:
    ServerRecords();
    ~ServerRecords();

    ServerRecords(const ServerRecords&) = delete;
    ServerRecords& operator=(const ServerRecords&) = delete;

    // A non-INVITE transaction in Completed, until its timer J.
    bool fileAnswered(const TransactionMatcher& key, const SentDatagram& sent, const Events::TimeStamp& due);
    // An INVITE transaction that sent a 2xx, until its timer H: the
    // INVITE's CSeq tells a retransmission, and its To tag goes on the
    // answer to a CANCEL.
    bool fileAccepted(const TransactionMatcher& key, unsigned int cseq, const Bytes& localTag,
                      const SentDatagram& sent, const Events::TimeStamp& due);
    // Handles a request of a record's transaction as the transaction would;
    // false when no record's key takes it.
    bool absorb(const Core::Refcounting::SmartPtr<RequestPtr>& request, StackPtr& stack);
    bool isEmpty() const { return m_Records.isEmpty(); }
    void clear() { m_Records.clear(); }

private:
    // The key's texts, the destination's host (the address is made again
    // from it at a retransmission), the To tag and the datagram, in one block.
    enum Text { Branch, Method, SentBy, Host, LocalTag, Wire, kTexts };
    struct Record {
        Transactions::PackedTexts<kTexts> texts;
        Bytes logForm;
        unsigned int cseq = 0;
        unsigned short port = 0;
        bool invite = false;

        bool takes(const TransactionMatcher& key) const;
        SentDatagram sent() const;
    };

    bool file(Record record, const TransactionMatcher& key, const Bytes& localTag, const SentDatagram& sent,
              const Events::TimeStamp& due);
    void absorbForInvite(const Record& record, const Core::Refcounting::SmartPtr<RequestPtr>& request,
                         StackPtr& stack);
    static void expired(const Record& record);

    // Filed by the lower-cased top branch.
    Transactions::RecordStore<Record> m_Records;
};

}  // namespace Sip
}  // namespace Ovra
