#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/timestamp.h"
#include "ovra/sip/transactions/packed_texts.h"
#include "ovra/sip/transactions/record_deadlines.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;

// INVITE dialogs that ended with nothing of them left to run (no
// transaction, usage or conference of theirs, no BYE of ours waiting),
// each kept for the rest of its 64*T1 as a record of its identifiers: the
// session object goes at once. A request of such a dialog is answered as
// the finished session answers it: a BYE, OPTIONS or INFO with 200, an
// UPDATE with 491, a PRACK by its RAck, an ACK and an INVITE not at all,
// the rest refused.
class FinishedDialogs {
public:
    struct Ids {
        Bytes callId;
        Bytes localTag;
        Bytes remoteTag;
        unsigned int remoteCSeq = 0;
        // The RSeq a PRACK may still acknowledge.
        int rseq = -1;
    };

    FinishedDialogs();
    ~FinishedDialogs();

    FinishedDialogs(const FinishedDialogs&) = delete;
    FinishedDialogs& operator=(const FinishedDialogs&) = delete;

    // False, and nothing kept, for a dialog the record cannot stand for (no
    // Call-ID, or texts past its reach): its session then stays whole.
    bool file(Ids ids, const Events::TimeStamp& due);
    // False when the request belongs to no record's dialog.
    bool absorb(const Core::Refcounting::SmartPtr<RequestPtr>& request, StackPtr& stack);
    bool isEmpty() const { return m_Records.isEmpty(); }
    void clear() { m_Records.clear(); }

private:
    // The identifiers' texts in one block.
    enum Text { CallId, LocalTag, RemoteTag, kTexts };
    struct Record {
        Transactions::PackedTexts<kTexts> texts;
        unsigned int remoteCSeq = 0;
        int rseq = -1;

        bool takes(const Core::Refcounting::SmartPtr<RequestPtr>& request) const;
    };

    static void answer(int rseq, const Core::Refcounting::SmartPtr<RequestPtr>& request, StackPtr& stack);

    // Filed by the Call-ID.
    Transactions::RecordStore<Record> m_Records;
};

}  // namespace Sip
}  // namespace Ovra
