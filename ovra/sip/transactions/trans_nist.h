#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "ovra/events/timer.h"
#include "ovra/sip/transactions/packed_texts.h"
#include "ovra/sip/transactions/record_deadlines.h"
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
    friend class NistRecords;
    // The state change's debug line, as every change writes it.
    static void logStateChange(State from, State to);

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

// Non-INVITE server transactions completed over UDP that nothing but the
// stack held, each kept until its timer J as a record of what absorbing a
// retransmitted request takes: the request's matching key, the final
// response's datagram and the deadline, under one timer for all. Under load
// the stack holds every answered request for 64*T1, and the transaction
// object with its timers, signals and registry entries is most of that.
class NistRecords {
public:
    NistRecords();
    ~NistRecords();

    NistRecords(const NistRecords&) = delete;
    NistRecords& operator=(const NistRecords&) = delete;

    // Takes over the retransmission of a transaction that kept only that
    // (keepOnlyTheRetransmission) and waits in Completed; false, and nothing
    // taken, for any other.
    bool file(const NistPtr& transaction);
    // Re-sends a record's final response for a retransmission of its
    // request, as the transaction would; false when no record matches it.
    bool absorb(const Core::Refcounting::SmartPtr<RequestPtr>& request, const StackPtr& stack);
    bool isEmpty() const { return m_Records.isEmpty(); }
    void clear() { m_Records.clear(); }

private:
    // The key's texts, the destination's host and the datagram in one block.
    enum Text { Scheme, User, Password, Host, ArrivedToTag, FromTag, CallId, Method, Branch, Destination, Wire, kTexts };
    struct Record {
        PackedTexts<kTexts> texts;
        Bytes logForm;
        int uriPort = 0;
        unsigned int cseq = 0;
        unsigned short destinationPort = 0;
        bool hasUri = false;

        bool matches(const RequestPtr& request, const Bytes& branch) const;
        // The datagram as it went out, for the transport to send again.
        SentDatagram sent() const;
    };

    // Filed by the request's top branch.
    RecordStore<Record> m_Records;
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
