#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/timestamp.h"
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

    void file(Ids ids, const Events::TimeStamp& due);
    // False when the request belongs to no record's dialog.
    bool absorb(const Core::Refcounting::SmartPtr<RequestPtr>& request, StackPtr& stack);
    bool isEmpty() const { return m_Records.isEmpty(); }
    void clear() { m_Records.clear(); }

private:
    static void answer(const Ids& ids, const Core::Refcounting::SmartPtr<RequestPtr>& request, StackPtr& stack);

    // Filed by the Call-ID.
    Transactions::RecordStore<Ids> m_Records;
};

}  // namespace Sip
}  // namespace Ovra
