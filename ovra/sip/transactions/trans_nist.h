#pragma once

#include "ovra/events/timer.h"
#include "ovra/sip/transactions/trans_base.h"
#include "ovra/sip/transport.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class UriPtr;

namespace Transactions {

// The server side of one received non-INVITE request: it sends the
// responses a component gives it, re-sends the last one for each
// retransmitted request, and waits in Completed for timer J; without a final
// response it ends when the client has given up. It registers
// with the stack, so the routing absorbs retransmissions in it.
class NistPtr : public BasePtr {
public:
    enum State : unsigned int {
        Init = 0,
        Trying = 1,
        Proceeding = 2,
        SendResponse = 3,
        Completed = 4,
        Terminated = 5,
    };

    NistPtr();
    ~NistPtr() override;

    int type() const override { return 2; }
    // False without a stack; the request is then not kept.
    bool Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<RequestPtr>& request);
    // True when the transport layer accepted it.
    bool sendResponse(const SmartPtr<ResponsePtr>& response);
    void receivedRequest(const SmartPtr<RequestPtr>& request) override;
    bool matchesRequest(const SmartPtr<RequestPtr>& request) const override;
    Bytes transactionIdentifyRequest() const override;

    Bytes currentStateName() const;
    void setState(State state);
    bool transmitResponse();
    void cbTimerJ();
    void cbAnswerTimeout();
    // Once the components that took the request are done with it: in
    // Completed over UDP, only the final response's datagram and what
    // matching a retransmitted request needs stay for timer J; the request
    // and response objects go.
    void keepOnlyTheRetransmission();

    State state() const { return m_State; }

private:
    State m_State;

public:
    bool m_Handled;
    SmartPtr<RequestPtr> m_Request;

private:
    // What matching a retransmitted request reads of the request.
    struct RequestKey {
        SmartPtr<UriPtr> uri;
        Bytes fromTag;
        Bytes callId;
        Bytes method;
        Bytes branch;
        unsigned int cseq = 0;
        bool known = false;
    };
    void retransmitDatagram();

    SmartPtr<ResponsePtr> m_Response;
    RequestKey m_Key;
    SentDatagram m_Sent;
    Events::Timer m_TimerJ;
    // Runs until the final response: the client gives up after 64*T1 (its
    // timer F), and so does this transaction.
    Events::Timer m_AnswerTimer;
    // The To tag the request arrived with: the first response writes its own
    // tag on the To object the request shares.
    Bytes m_ArrivedToTag;
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
