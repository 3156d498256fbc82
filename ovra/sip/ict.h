#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transaction.h"

namespace Ovra {
namespace Sip {

// The first-generation INVITE client transaction of the INVITE sessions.
// Each Start gives the INVITE a fresh Via; the INVITE is retransmitted over
// UDP in Calling, a 300-699 answer is acknowledged here, a 2xx is reported
// and ends the transaction. Cancel sends a CANCEL through a NICT, at once in
// Proceeding or with the first provisional answer when still Calling. It
// holds itself from Start until Terminated. provisional and success are
// direct (the owner's handler runs inside receivedResponse), failed queued.
class ICT : public Transaction {
public:
    enum state_t {
        sIdle = 0,
        sCalling = 1,
        sProceeding = 2,
        sWaitingToCancel = 3,
        sCancelling = 4,
        sComplete = 5,
        sTerminated = 6,
    };

    // Timer D, on every transport.
    static constexpr unsigned int kTimerDMs = 32000;

    ICT();
    ~ICT() override;

    bool Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& invite);
    // True when the first transmission was accepted.
    bool Start();
    void Cancel();
    // Abandons the transaction without an outcome.
    void Terminate() override;
    void receivedResponse(SmartPtr<ResponsePtr> response) override;

    TransactionMatcher Matcher() const override;
    int type() const override { return 2; }
    Bytes currentStateName() const override;
    Bytes transactionIdentifyRequest() const override;

    void TimerAFired();
    void TimerBFired();
    void TimerDFired();
    void CancellingTimerFired();

    SmartPtr<RequestPtr> m_Request;
    int m_State;
    Events::Timer m_TimerA;
    Events::Timer m_TimerB;
    Events::Timer m_TimerD;
    Events::Timer m_CancellingTimer;
    unsigned int m_IntervalA;
    SmartPtr<RequestPtr> m_Ack;
    Events::Signal2<SmartPtr<ICT>, SmartPtr<ResponsePtr>> failed;
    Events::Signal2<SmartPtr<ICT>, SmartPtr<ResponsePtr>> provisional;
    Events::Signal2<SmartPtr<ICT>, SmartPtr<ResponsePtr>> success;

private:
    bool transmitRequest();
    void sendCancel();
    void retransmitAck();
    void setState(int state);
    void stopRequestTimers();
    void fail(const SmartPtr<ResponsePtr>& response);

    bool m_HoldsItself;
};

}  // namespace Sip
}  // namespace Ovra
