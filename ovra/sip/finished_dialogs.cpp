#include "ovra/sip/finished_dialogs.h"

#include <utility>

#include "ovra/core/log.h"
#include "ovra/sip/dialog.h"
#include "ovra/sip/nist.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/finished_dialogs")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

FinishedDialogs::FinishedDialogs() = default;

FinishedDialogs::~FinishedDialogs() = default;

bool FinishedDialogs::file(Ids ids, const Events::TimeStamp& due) {
    using Transactions::viewOf;
    Record record;
    if (ids.callId.isEmpty() ||
        !record.texts.pack({viewOf(ids.callId), viewOf(ids.localTag), viewOf(ids.remoteTag)}))
        return false;
    record.remoteCSeq = ids.remoteCSeq;
    record.rseq = ids.rseq;
    m_Records.file(ids.callId, std::move(record), due);
    return true;
}

bool FinishedDialogs::Record::takes(const SmartPtr<RequestPtr>& request) const {
    return belongsToDialog(request, texts.copy(LocalTag), texts.copy(RemoteTag), remoteCSeq, texts.copy(CallId));
}

bool FinishedDialogs::absorb(const SmartPtr<RequestPtr>& request, StackPtr& stack) {
    if (request.isNull() || m_Records.isEmpty()) return false;
    const Record* found =
        m_Records.find(request->getCallId(), [&](const Record& record) { return record.takes(request); });
    if (!found) return false;
    answer(found->rseq, request, stack);
    return true;
}

void FinishedDialogs::answer(int rseq, const SmartPtr<RequestPtr>& request, StackPtr& stack) {
    const SmartPtr<StackPtr> held(&stack);
    const Bytes& method = request->getMethod();
    if (method == "PRACK") {
        if (request->getRAck().ResponseNumber() != rseq) {
            answerThroughNist(held, request, 481, "RSeq/RAck mismatch");
            return;
        }
        OVRA_INFO << "Provisional response acknowledged";
        answerThroughNist(held, request, 200, "OK");
    } else if (method == "ACK") {
        OVRA_INFO << "ACK received with odd CSeq, not for this IST. Ignoring possible resend.";
    } else if (method == "INVITE") {
        // Neither answered nor offered to anyone once the dialog is over.
    } else if (method == "BYE" || method == "OPTIONS" || method == "INFO") {
        answerThroughNist(held, request, 200, "OK");
    } else if (method == "UPDATE") {
        OVRA_INFO << "Unexpected state for Update: Finished";
        answerThroughNist(held, request, 491, "Bad state, try again.", "1");
    } else if (method == "NOTIFY") {
        const Bytes& event = request->getEvent().Value();
        const bool remoteControl = (event == "hold" || event == "talk") &&
                                   stack.m_ServerSettings.remoteControllingEnabled();
        if (remoteControl)
            answerThroughNist(held, request, 200, "OK");
        else
            answerThroughNist(held, request, 489, "Bad Event");
    } else {
        if (method == "REFER") OVRA_INFO << "REFER outside an established call, in Finished";
        answerThroughNist(held, request, 488, "Not Acceptable Here");
    }
}

}  // namespace Sip
}  // namespace Ovra
