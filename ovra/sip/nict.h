#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transaction.h"

namespace Ovra {
namespace Sip {

// The first-generation non-INVITE client transaction: it carries the CANCEL
// of an INVITE client transaction. One request, retransmitted over UDP with
// timer E, ended by timer F without a final answer, kept for timer K after
// one. The stack's registry keeps it alive; every signal is queued.
class NICT : public Transaction {
public:
    enum state_t { sIdle = 0, sTrying = 1, sProceeding = 2, sComplete = 3, sTerminated = 4 };

    NICT();
    ~NICT() override;

    // False without stack or request.
    bool Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& request);
    // Registers and sends; true when the first transmission was accepted. A
    // request without Via gets one with a new branch; one with a Via keeps it.
    bool Start();
    void receivedResponse(SmartPtr<ResponsePtr> response) override;

    TransactionMatcher Matcher() const override;
    int type() const override { return 0; }
    Bytes currentStateName() const override;
    Bytes transactionIdentifyRequest() const override;

    void TimerEFired();
    void TimerFFired();
    void TimerKFired();

    SmartPtr<RequestPtr> m_Request;
    int m_State;
    Events::Timer m_TimerE;
    Events::Timer m_TimerF;
    Events::Timer m_TimerK;
    unsigned int m_RetransmitFactor;
    Events::Signal1<NICT*> timeout;
    Events::Signal1<NICT*> sendFailed;
    Events::Signal2<NICT*, SmartPtr<ResponsePtr>> provisional;
    Events::Signal2<NICT*, SmartPtr<ResponsePtr>> final;

private:
    bool transmitRequest();
    void setState(int state);
    void Complete();
};

}  // namespace Sip
}  // namespace Ovra
