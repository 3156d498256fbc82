// The contacts behind a selection of contacts and active communications.
#include <gtest/gtest.h>

#include "platform/corlen/actions/source.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "tests/support/event_loop_runner.h"
#include "ui/pc/Utils/source_helper.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the application object
// exists before the store and outlives it, and both selections go away before the store does.
class SourceHelperTest : public ::testing::Test {
protected:
    // The address is what ties a chat to a contact: a session names its participants by address,
    // and the helper can return a contact for one only if the store knows it.
    Corlen::Contacts::IContact* listed(const QString& address) {
        auto* contact = new Corlen::Contacts::IContact(&store);
        store.addToList(contact);
        store.setContactAddress(address, contact);
        return contact;
    }
    // Unwraps the helper's pointers, so that the tests compare contacts by identity and in order.
    // The count is passed by reference, and the helper adds to the value already in it.
    QList<Corlen::Contacts::IContact*> contactsOf(Utils::SourceHelper& helper, int& count) {
        QList<Corlen::Contacts::IContact*> found;
        for (const auto& contact : helper.getContactsFromSources(count)) found << contact.data();
        return found;
    }

    TestSupport::CoreApplication app;
    Corlen::Contacts::Contacts store;
    Corlen::Actions::ContactSourceComposite selectedContacts;
    Corlen::Actions::ActiveCommsSourceComposite selectedComms;
};

TEST_F(SourceHelperTest, CountsSelectedContactsAndSkipsTemporaryOnes) {
    Corlen::Contacts::IContact* ann = listed(QStringLiteral("sip:ann@example.test"));
    Corlen::Contacts::IContact temporary;
    temporary.setTemporary(true);
    selectedContacts.addSource(ann);
    selectedContacts.addSource(&temporary);
    Utils::SourceHelper helper(&store, &selectedContacts, &selectedComms, nullptr);
    // Starting at 5 shows that the helper adds to the count instead of setting it. Both selected
    // sources are counted, 5 + 2 = 7, although the temporary contact is left out of the list.
    int count = 5;
    EXPECT_EQ(contactsOf(helper, count), QList<Corlen::Contacts::IContact*>{ann});
    EXPECT_EQ(count, 7);
}

TEST_F(SourceHelperTest, AChatSessionGivesItsKnownParticipantsInAddressOrder) {
    Corlen::Contacts::IContact* ann = listed(QStringLiteral("sip:ann@example.test"));
    Corlen::Contacts::IContact* ben = listed(QStringLiteral("sip:ben@example.test"));
    Corlen::Controllers::CommunicationSession session;
    TestSupport::RecordingChat chat;
    chat.setParticipantAddresses({QStringLiteral("sip:ben@example.test"),
                                  QStringLiteral("sip:nobody@example.test"),
                                  QStringLiteral("sip:ann@example.test")});
    session.setChatInterface(&chat);
    // The session needs a contact of its own before its chat participants are considered. Ann is
    // also a participant, and she must still appear once in the result.
    session.setContact(ann);
    selectedComms.addSource(&session);
    Utils::SourceHelper helper(&store, &selectedContacts, &selectedComms, nullptr);
    int count = 0;
    // The chat lists ben, nobody, ann. Nobody has no contact in the store and is dropped, and the
    // rest keep the chat's order. The count goes up by one for the session, not by its number of
    // participants.
    EXPECT_EQ(contactsOf(helper, count), (QList<Corlen::Contacts::IContact*>{ben, ann}));
    EXPECT_EQ(count, 1);

    // The same contact twice when the selection holds it twice.
    selectedContacts.addSource(ben);
    // The count accumulates across calls, so it has to be reset to show the second call alone.
    count = 0;
    // Selected contacts come before those from sessions: ben from the selection, then ben and ann
    // from the chat. The count is one contact plus one session.
    EXPECT_EQ(contactsOf(helper, count), (QList<Corlen::Contacts::IContact*>{ben, ben, ann}));
    EXPECT_EQ(count, 2);
}

TEST_F(SourceHelperTest, ASessionWithoutContactOrChatContributesOnlyToTheCount) {
    // Ann is listed so that her address could be resolved. The empty result therefore comes from
    // the session having no contact, not from an unknown participant.
    listed(QStringLiteral("sip:ann@example.test"));
    Corlen::Controllers::CommunicationSession noContact;
    TestSupport::RecordingChat chat;
    chat.setParticipantAddresses({QStringLiteral("sip:ann@example.test")});
    noContact.setChatInterface(&chat);
    Corlen::Contacts::IContact someone;
    Corlen::Controllers::CommunicationSession noChat;
    noChat.setContact(&someone);
    selectedComms.addSource(&noContact);
    selectedComms.addSource(&noChat);
    Utils::SourceHelper helper(&store, &selectedContacts, &selectedComms, nullptr);
    int count = 0;
    EXPECT_TRUE(contactsOf(helper, count).isEmpty());
    EXPECT_EQ(count, 2);
}

TEST_F(SourceHelperTest, CompositesOfAnotherClassAddNothing) {
    Corlen::Contacts::IContact* ann = listed(QStringLiteral("sip:ann@example.test"));
    Corlen::Actions::SourceComposite plainContacts;
    Corlen::Actions::SourceComposite plainComms;
    plainContacts.addSource(ann);
    plainComms.addSource(ann);
    // The two selections swapped are of the wrong class each.
    Corlen::Actions::ActiveCommsSourceComposite commsAsContacts;
    // A contact that the store knows goes into each composite, so an empty result is due to the
    // composite's class and not to its content.
    commsAsContacts.addSource(ann);
    // The braced list needs a single element type, hence the cast to the base class.
    for (auto* sources : {&plainContacts, static_cast<Corlen::Actions::SourceComposite*>(&commsAsContacts)}) {
        Utils::SourceHelper helper(&store, sources, &plainComms, nullptr);
        int count = 0;
        EXPECT_TRUE(contactsOf(helper, count).isEmpty());
        // Unlike a session without a contact, sources in a composite of the wrong class are not
        // even counted.
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
