#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transaction.h"
#include "ovra/sip/transport.h"

namespace Ovra {
namespace Sip {

// The first-generation INVITE server transaction. The stack makes one for
// each new incoming INVITE; its owner answers through it. It re-sends the
// last response for each retransmitted INVITE, repeats a 300-699 answer
// until the ACK, answers a CANCEL, and answers 487 by itself when the
// INVITE expires unanswered. It holds itself from Initialize until it ends.
class IST : public Transaction {
public:
    enum state_t {
        sProceeding = 0,
        sComplete = 1,
        sConfirmed = 2,
        sSpecialWait = 3,
        sTerminated = 4,
    };

    IST();
    ~IST() override;

    // Registers with the stack and arms the response timer; live from here.
    bool Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& invite);
    // True when accepted, which is only in Proceeding.
    bool sendResponse(SmartPtr<ResponsePtr> response);
    void Terminate() override;
    // A retransmitted INVITE, an ACK, a CANCEL or anything else of the branch.
    void receivedRequest(SmartPtr<RequestPtr> request) override;

    TransactionMatcher Matcher() const override;
    int type() const override { return 3; }
    Bytes currentStateName() const override;
    Bytes transactionIdentifyRequest() const override;

    void TimerGFired();
    void TimerHFired();
    void TimerIFired();
    void ResponseTimerFired();
    // Called by the owner as it lets go: when only it, the stack and the
    // transaction itself hold it after a 2xx over UDP, the stack keeps a
    // record of the 2xx's datagram for the rest of timer H and the
    // transaction goes with the owner's hold.
    void keepOnlyTheRetransmission();

    SmartPtr<RequestPtr> m_Request;
    SmartPtr<ResponsePtr> m_Response;
    int m_State;
    unsigned int m_IntervalG;
    Events::Timer m_ResponseTimer;
    Events::Timer m_TimerG;
    Events::Timer m_TimerH;
    Events::Timer m_TimerI;
    Bytes m_LocalTag;
    // The CANCEL that ended the wait, or null when the INVITE expired.
    Events::Signal2<SmartPtr<IST>, SmartPtr<RequestPtr>> aborted;

private:
    void setState(int state);
    void retransmitResponse();
    static void startTimer(Events::Timer& timer, unsigned int ms);

    bool m_HoldsItself;
    // The 2xx as it last went out over UDP, until the owner lets go.
    SentDatagram m_Sent;
};

// A response to a request of an INVITE server transaction's branch, with the
// To tag of the transaction's own answers.
Core::Refcounting::SmartPtr<ResponsePtr> answerWithTag(const Core::Refcounting::SmartPtr<RequestPtr>& request,
                                                       const Bytes& localTag, unsigned short code,
                                                       const char* reason);
// Answers such a request through a server transaction of its own.
void answerAside(const Core::Refcounting::SmartPtr<StackPtr>& stack,
                 const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& localTag,
                 unsigned short code, const char* reason);

}  // namespace Sip
}  // namespace Ovra
