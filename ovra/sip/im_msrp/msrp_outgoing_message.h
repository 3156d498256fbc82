#pragma once

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/im/im_interfaces.h"

namespace Ovra {
namespace Mime {
class Body;
class Header;
}  // namespace Mime
namespace Msrp {
class MessageBasePtr;
class SessionPtr;
namespace Outgoing {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Msrp {

// A MIME header field of that name and value.
Mime::Header mimeHeader(const char* name, const Bytes& value);
// The Message/CPIM text carrying one MIME entity, with the imdn
// Message-ID and the disposition notifications asked for.
Bytes cpimText(const Mime::Body& entity, const Core::Refcounting::SmartPtr<Sip::UriPtr>& from,
               const Core::Refcounting::SmartPtr<Sip::UriPtr>& to, const Date& dateTime,
               const Bytes& messageId, const Container::List<Bytes>& notifications);

// One chat message we send over an MSRP session: its payload is the body,
// or the body in a Message/CPIM envelope with IMDN requests. From a
// successful Send until its outcome it holds itself.
class OutgoingMessagePtr : public IM::OutgoingMessagePtr {
public:
    using SessionRef = Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>;
    using MsrpMessageRef = Core::Refcounting::SmartPtr<Ovra::Msrp::MessageBasePtr>;

    OutgoingMessagePtr();
    ~OutgoingMessagePtr() override;

    // Binds a new MSRP message to the session; false while the session has
    // no connection.
    bool Initialize(const SessionRef& session, bool wrapInCpim);

    const Date& getTimestamp() const override { return m_Timestamp; }
    Bytes getContentType() const override { return m_ContentType; }
    Bytes getSubject() const override { return m_Subject; }
    int32_t State() const override { return 4; }
    void setBody(const Bytes& body) override;
    void setContentType(const Bytes& contentType) override { m_ContentType = contentType; }
    // Kept for getSubject, never sent.
    void setSubject(const Bytes& subject) override { m_Subject = subject; }
    void setTo(const UriRef& to) override { m_To = to; }
    void setFrom(const UriRef& from) override { m_From = from; }
    void setHash(const Bytes& hash) override { m_Hash = hash; }
    bool Send() override;
    UriRef getTo() const override { return UriRef(); }
    int32_t getErrorCode() const override { return 0; }
    int32_t getIsDisplayError() const override { return -1; }
    Bytes getStatusLineText() const override { return Bytes(); }
    Bytes getId() const override { return m_MessageId; }
    void setDeliveryReport(bool) override {}
    void setDispositionNotifications(Container::List<Bytes> notifications) override {
        m_DispositionNotifications = notifications;
    }

    // The payload Send hands to the MSRP layer, and its Content-Type.
    Bytes payload() const;
    Bytes msrpContentType() const;

    void cbSuccess(MsrpMessageRef message);
    void cbFailed(MsrpMessageRef message);
    void cbProgress(MsrpMessageRef message, int percent);

    SessionRef m_Session;
    Core::Refcounting::SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> m_Message;
    Date m_Timestamp;
    Bytes m_Body;
    Bytes m_ContentType;
    Bytes m_Subject;
    UriRef m_To;
    UriRef m_From;
    Bytes m_Hash;
    bool m_WrapInCpim;
    Container::List<Bytes> m_DispositionNotifications;

private:
    // The outcome told: the MSRP message and the self-reference go.
    void finish();

    Core::Refcounting::SmartPtr<OutgoingMessagePtr> m_Self;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
