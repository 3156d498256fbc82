#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transactions/trans_base.h"

namespace Ovra {
namespace Sip {
namespace Transactions {

// Timer E's intervals: T1, 2*T1, 4*T1 ... capped at T2.
class NictRetransmitter {
public:
    // False when either value is 0.
    bool Initialize(unsigned int t1, unsigned int t2);
    unsigned int getNextInterval();

    unsigned int m_T1 = 0;
    unsigned int m_T2 = 0;
    unsigned int m_Factor = 1;
};

// The non-INVITE client transaction of the dialog usages and services: one
// request, retransmitted over UDP until a response, failed after 64*T1.
// Every outcome is signalled queued, failed always before terminated.
class NictPtr : public BasePtr {
public:
    enum State : unsigned int {
        Start = 0,
        SendRequest = 1,
        Trying = 2,
        Proceeding = 3,
        RetransmitRequest = 4,
        Failed = 5,
        Completed = 6,
        Terminated = 7,
        Send = 8,
    };

    NictPtr();
    ~NictPtr() override;

    int type() const override { return 1; }
    void receivedResponse(const SmartPtr<ResponsePtr>& response) override;
    bool matchesResponse(const SmartPtr<ResponsePtr>& response) const override;
    Bytes transactionIdentifyRequest() const override;

    // One request in the transaction's life; true when its first
    // transmission was accepted.
    bool sendRequest(const SmartPtr<RequestPtr>& request);
    Bytes currentStateName() const;
    static Bytes stateName(unsigned int state);
    void setState(State state);
    bool transmitRequest();
    void cbTimerE();
    void cbTimerF();
    void cbTimerK();

    State state() const { return m_State; }

private:
    void fail();

    State m_State;

public:
    SmartPtr<RequestPtr> m_Request;

private:
    SmartPtr<ResponsePtr> m_Response;
    Events::Timer m_TimerE;
    Events::Timer m_TimerF;
    Events::Timer m_TimerK;
    NictRetransmitter m_Retransmitter;

public:
    Events::Signal2<SmartPtr<NictPtr>, SmartPtr<ResponsePtr>> provisionalResponse;
    Events::Signal1<SmartPtr<NictPtr>> failed;
    Events::Signal2<SmartPtr<NictPtr>, SmartPtr<ResponsePtr>> finalResponse;
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
