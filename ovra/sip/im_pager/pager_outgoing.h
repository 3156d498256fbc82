#pragma once

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Pager {

class ChatPtr;

// A message the client fills and sends through its page-mode chat, which
// carries it in one SIP MESSAGE and reports its outcome on it.
class OutgoingMessagePtr : public IM::OutgoingMessagePtr {
public:
    explicit OutgoingMessagePtr(bool sms);
    ~OutgoingMessagePtr() override;

    // A new id; registers with the chat, which it holds from then on.
    bool Initialize(ChatPtr* chat);

    const Date& getTimestamp() const override { return m_Timestamp; }
    Bytes getContentType() const override { return m_ContentType; }
    Bytes getSubject() const override { return m_Body; }
    int32_t State() const override { return 4; }
    void setBody(const Bytes& body) override { m_Body = body; }
    void setContentType(const Bytes& contentType) override { m_ContentType = contentType; }
    // The sender is the user's identity, and page mode has no subject.
    void setSubject(const Bytes&) override {}
    void setTo(const UriRef& to) override { m_Recipient = to; }
    void setFrom(const UriRef&) override {}
    bool Send() override;
    UriRef getTo() const override { return m_Recipient; }
    int32_t getErrorCode() const override { return m_ErrorCode; }
    int32_t getIsDisplayError() const override { return m_IsDisplayError; }
    Bytes getStatusLineText() const override { return m_StatusLineText; }
    Bytes getId() const override { return m_Id; }
    void setDeliveryReport(bool wanted) override { m_DeliveryReport = wanted; }
    void setDispositionNotifications(Container::List<Bytes> notifications) override {
        m_DispositionNotifications = notifications;
    }

    Date m_Timestamp;
    ChatPtr* m_ChatContext = nullptr;
    OutgoingMessagePtr* m_Next = nullptr;
    // Of the MESSAGE that carried it: the key of an SMS acknowledgement.
    Bytes m_CallId;
    Bytes m_Body;
    Bytes m_ContentType;
    bool m_IsSMS;
    bool m_DeliveryReport = false;
    Container::List<Bytes> m_DispositionNotifications;
    Bytes m_Id;
    // Handed to the chat and not yet complete: a second Send is refused.
    bool m_Pending = false;
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
