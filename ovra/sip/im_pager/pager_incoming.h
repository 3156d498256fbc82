#pragma once

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Pager {

class ChatPtr;

// A received MESSAGE body: the messenger sets the content type and the SMS
// flag, then the content, which is unwrapped when it is CPIM.
class IncomingMessagePtr : public IM::IncomingMessagePtr {
public:
    IncomingMessagePtr();
    ~IncomingMessagePtr() override;

    // A "message/cpim" body (any letter case) gives its envelope's fields
    // and its inner MIME part's type, disposition and body.
    void setContent(const Bytes& body);
    // Registers with the chat, which it holds from then on.
    bool Initialize(ChatPtr* chat);

    const Date& getTimestamp() const override { return m_Timestamp; }
    Bytes getContentType() const override { return m_ContentType; }
    Bytes getSubject() const override { return Bytes(); }
    const Bytes& getContent() const override { return m_Content; }
    void reservedHook1() override {}
    void reservedHook2() override {}
    // The chat's peer when bound to a chat, else the CPIM From.
    const Core::Refcounting::SmartPtr<UriPtr>& getSender() const override;
    bool isSMSMessage() const override { return m_IsSMS; }
    Bytes getId() const override { return m_Id; }
    Bytes getContentDisposition() const override { return m_ContentDisposition; }
    Container::List<Bytes> getDispositionNotifications() const override {
        return m_DispositionNotifications;
    }

    Bytes m_Content;
    Bytes m_ContentType;
    Date m_Timestamp;
    bool m_IsSMS = false;
    Bytes m_Id;
    Bytes m_ContentDisposition;
    Container::List<Bytes> m_DispositionNotifications;
    Core::Refcounting::SmartPtr<UriPtr> m_Sender;
    ChatPtr* m_ChatContext = nullptr;
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
