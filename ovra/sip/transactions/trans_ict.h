#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transactions/trans_base.h"

namespace Ovra {
namespace Sip {
namespace Transactions {

// Timer A's intervals: T1, 2*T1, 4*T1 ... without a cap.
class IctRetransmitter {
public:
    // False when t1 is 0.
    bool Initialize(unsigned int t1);
    unsigned int getNextInterval();

    unsigned int m_T1 = 0;
    unsigned int m_Factor = 1;
};

// The second-generation INVITE client transaction: the INVITE retransmitted
// over UDP until a response, failed after 64*T1. A 300-699 response is
// acknowledged (again for each copy) and ends the transaction after timer
// D; 2xx responses are left to the transaction user. Signals are queued.
class IctPtr : public BasePtr {
public:
    enum State : unsigned int {
        Start = 0,
        SendRequest = 1,
        Calling = 2,
        Proceeding = 3,
        RetransmitRequest = 4,
        WantsToCancel = 5,
        SendCancel = 6,
        Cancelled = 7,
        SendACK = 8,
        Failed = 9,
        Completed = 10,
        Terminated = 11,
        Send = 12,
    };

    static constexpr unsigned int kTimerDUnreliableMs = 32000;

    IctPtr();
    ~IctPtr() override;

    int type() const override { return 3; }
    void receivedResponse(const SmartPtr<ResponsePtr>& response) override;
    bool matchesResponse(const SmartPtr<ResponsePtr>& response) const override;
    Bytes transactionIdentifyRequest() const override;

    bool sendRequest(const SmartPtr<RequestPtr>& request);
    Bytes currentStateName() const;
    void setState(State state);
    bool transmitRequest();
    void cbTimerA();
    void cbTimerB();
    void cbTimerD();

    State state() const { return m_State; }
    const SmartPtr<RequestPtr>& request() const { return m_Request; }

private:
    void fail();
    void acknowledge(const SmartPtr<ResponsePtr>& response);

    State m_State;
    SmartPtr<RequestPtr> m_Request;
    SmartPtr<ResponsePtr> m_Response;
    Events::Timer m_TimerA;
    Events::Timer m_TimerB;
    Events::Timer m_TimerD;
    IctRetransmitter m_Retransmitter;
    bool m_Reliable;

public:
    Events::Signal2<SmartPtr<IctPtr>, SmartPtr<ResponsePtr>> provisionalResponse;
    Events::Signal1<SmartPtr<IctPtr>> failed;
    Events::Signal2<SmartPtr<IctPtr>, SmartPtr<ResponsePtr>> finalResponse;
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
