#pragma once

#include "platform/corlen/sessions/one_to_one_chats.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

// The one-to-one chats with SIP addresses: those of the contacts the
// account's XMPP service does not reach, as MSRP sessions.
class SipMessageChats : public Corlen::Sessions::OneToOneChats {
    Q_OBJECT
public:
    using OneToOneChats::OneToOneChats;

protected:
    QString addressOf(const Corlen::Contacts::IContact& contact) const override;
    Corlen::Contacts::IContact* contactOf(const QString& peer) const override;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
