#pragma once

#include <cstdint>

#include "ovra/msrp/msrp_message.h"

namespace Ovra {
namespace Msrp {
namespace Incoming {

// A message we receive: the parser hands it content piece by piece and
// tells it where chunks end; it asks its session to answer each chunk and,
// when the sender wants one, to send a success REPORT.
class MessagePtr : public MessageBasePtr {
public:
    using IncomingRef = Core::Refcounting::SmartPtr<MessagePtr>;

    enum State { New = 0, Receiving = 1, Received = 2 };

    MessagePtr();
    ~MessagePtr() override;

    // Nothing calls it: incoming REPORTs are discarded.
    virtual void reportReceived(int);
    // One piece of content; offset is the 1-based number of its first byte.
    virtual void setContent(int64_t offset, const Bytes& data);
    // A chunk of this message ended.
    virtual void chunkReceived(const Bytes& transactionId);
    // The Byte-Range total of the first chunk (0 for "*"); -1 before it.
    virtual void setTotalSize(int64_t size);
    virtual int64_t getTotalSize() const;
    // A chunk ended with "#".
    virtual void abortMessage();
    // The last chunk ended with "$".
    virtual void Done();

    // From now on content is dropped and chunks are answered with code.
    void reject(int code);
    void Terminate();

    int m_State;
    int64_t m_TotalSize;
    int m_LastPercent;
    int m_ResponseCode;

    // Asks the session for a transaction response: id, code, comment.
    Events::Signal3<Bytes, int, Bytes> sigSendStatus;
    // Asks the session for a success REPORT: the message, code, comment.
    Events::Signal3<const IncomingRef&, int, Bytes> sigSendSuccessReport;
    // One piece of content: its offset and bytes.
    Events::Signal2<int64_t, Bytes> sigDataReceived;

private:
    void askForSuccessReport();
};

}  // namespace Incoming
}  // namespace Msrp
}  // namespace Ovra
