#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transaction.h"
#include "ovra/sip/transport.h"

namespace Ovra {
namespace Sip {

// The first-generation non-INVITE server transaction: an INVITE session
// answers an in-dialog request through it. It sends the responses it is
// given, re-sends the last one for each retransmission and ends 64*T1 after
// the final one, or 64*T1 after the request when no final one comes (the
// client has given up by then).
class NIST : public Transaction {
public:
    enum state_t { sTrying = 0, sProceeding = 1, sComplete = 2, sTerminated = 3 };

    NIST();
    ~NIST() override;

    // Registers with the stack; the request must not be null.
    bool Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& request);
    // Each response in the order it is to be sent, provisional or final.
    void sendResponse(SmartPtr<ResponsePtr> response);
    // A retransmission of the request.
    void receivedRequest(SmartPtr<RequestPtr> request) override;

    TransactionMatcher Matcher() const override;
    int type() const override { return 1; }
    Bytes currentStateName() const override;
    Bytes transactionIdentifyRequest() const override;

    void TimerJFired();
    void AnswerTimeout();
    // Called by whoever answered through the transaction as it lets go:
    // when only it and the stack hold the transaction, Complete over UDP,
    // the stack keeps a record of the final response's datagram for the
    // rest of timer J and lets the transaction go.
    void keepOnlyTheRetransmission();

    SmartPtr<RequestPtr> m_Request;
    SmartPtr<ResponsePtr> m_Response;
    int m_State;
    Events::Timer m_TimerJ;

private:
    Events::Timer m_AnswerTimer;
    // The final response as it went out over UDP, until the owner lets go.
    SentDatagram m_Sent;

    void setState(int state);
    void Complete();
};

// Answers a request through a NIST of its own, which then keeps only the
// record of its answer.
void answerThroughNist(const Core::Refcounting::SmartPtr<StackPtr>& stack,
                       const Core::Refcounting::SmartPtr<RequestPtr>& request, unsigned short code,
                       const char* reason, const char* retryAfter = nullptr);

}  // namespace Sip
}  // namespace Ovra
