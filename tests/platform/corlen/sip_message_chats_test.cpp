// Which contacts' chats the SIP service takes: one contact gets one chat,
// the XMPP service's when he has a chat address and the account has XMPP.
#include <gtest/gtest.h>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_message_chats.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "platform/corlen/utils/chat_carrier.h"

namespace {

// A carrier that sends nothing anywhere.
class SilentCarrier : public Corlen::Chats::ChatCarrier {
public:
    Corlen::Chats::ChatMessage send(const QString&, const QString&) override { return {}; }
    void sendTyping(const QString&, bool) override {}
};

TEST(SipMessageChatsTest, AChatRequestOpensASipChatOnlyForContactsNoOtherServiceReaches) {
    struct Case {
        const char* name;
        QString callUri;
        QString jid;
        bool accountHasXmpp;
        QString opened;  // the chat's address; empty: no SIP chat
    };
    const QString bob = QStringLiteral("sip:bob@example.test");
    const Case cases[] = {
        {"SIP address only", bob, QString(), false, bob},
        {"SIP address only, account with XMPP", bob, QString(), true, bob},
        {"both addresses, account without XMPP", bob, QStringLiteral("bob@chat.test"), false, bob},
        {"both addresses, account with XMPP", bob, QStringLiteral("bob@chat.test"), true, QString()},
        {"a number, no SIP address", QStringLiteral("5551234"), QString(), false, QString()},
        {"SIP parameters dropped", bob + QStringLiteral(";user=phone"), QString(), false, bob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corlen::Sessions::SessionManagerBase session(QStringLiteral("u"), nullptr);
        if (c.accountHasXmpp) session.setXmppSession(new Corlen::Sessions::Xmpp::Session(nullptr, &session));
        SilentCarrier carrier;
        Corlen::Sessions::Sip::SipMessageChats chats(session, carrier, QString(),
                                                     QStringLiteral("sip:alice@example.test"));
        Corlen::Contacts::ContactPtr contact =
            session.contactsManager()->getContactByAddress(QStringLiteral("bob"), true, 0);
        ASSERT_TRUE(contact);
        contact->setCallUri(c.callUri);
        contact->setJid(c.jid);
        Corlen::Controllers::CommsSessionController* comms = session.getCommsSessionController();
        comms->createChat({contact});
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(comms->commsList().isEmpty());
            continue;
        }
        ASSERT_EQ(comms->commsList().size(), 1);
        EXPECT_EQ(comms->commsList().first()->getChatInterface()->getParticipantAddresses(), QStringList{c.opened});
    }
}

}  // namespace
