// Participants and their lists: identity versus URI comparison, the queued
// signals and the connections that outlive a removal.
#include "ovra/call/participants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/uriparser.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"

namespace {

using Ovra::Bytes;
using Ovra::Call::ParticipantPtr;
using Ovra::Call::ParticipantsPtr;
using Ovra::Core::Refcounting::SmartPtr;

SmartPtr<ParticipantPtr> participant(const char* uri) {
    SmartPtr<ParticipantPtr> p(new ParticipantPtr);
    p->uri = Ovra::Sip::parseUri(Bytes(uri));
    return p;
}

// Everything one or more lists signal, in order.
class ListHeard : public Ovra::Events::Object {
public:
    struct Heard {
        std::string what;
        ParticipantsPtr* list;
        ParticipantPtr* participant;
    };
    void watch(ParticipantsPtr& list) {
        Ovra::Events::Connect(list.sigParticipantAdded, this, &ListHeard::added);
        Ovra::Events::Connect(list.sigParticipantRemoved, this, &ListHeard::removed);
        Ovra::Events::Connect(list.sigParticipantChanged, this, &ListHeard::changed);
    }
    void added(SmartPtr<ParticipantsPtr> l, SmartPtr<ParticipantPtr> p) { add("added", l, p); }
    void removed(SmartPtr<ParticipantsPtr> l, SmartPtr<ParticipantPtr> p) { add("removed", l, p); }
    void changed(SmartPtr<ParticipantsPtr> l, SmartPtr<ParticipantPtr> p) { add("changed", l, p); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.what);
        return out;
    }
    std::vector<Heard> heard;

private:
    void add(const char* what, const SmartPtr<ParticipantsPtr>& l, const SmartPtr<ParticipantPtr>& p) {
        heard.push_back({what, l.Raw(), p.Raw()});
    }
};

class Participants : public ::testing::Test {
protected:
    // Every queued call delivered.
    void settle() {
        ASSERT_TRUE(TestSupport::spinUntil(
            [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000));
    }
    void changeState(const SmartPtr<ParticipantPtr>& p, Ovra::Call::participant_state_t state) {
        p->status = state;
        p->sigStateChanged(p, Ovra::Events::CallQueued);
    }

    Ovra::Test::EventsEnvironment events;
    SmartPtr<ParticipantsPtr> list{new ParticipantsPtr};
    ListHeard heard;
};

TEST_F(Participants, ANewParticipantIsDisconnectedAndBlank) {
    SmartPtr<ParticipantPtr> p(new ParticipantPtr);
    EXPECT_EQ(3, p->status);
    EXPECT_TRUE(p->uri.isNull());
    EXPECT_EQ(0u, p->identities.Count());
    EXPECT_TRUE(p->displayText.isEmpty());
    EXPECT_TRUE(p->role.isEmpty());
    EXPECT_TRUE(p->partyInformation.userId.isEmpty());
    EXPECT_TRUE(p->partyInformation.sipAddress.isEmpty());
}

TEST_F(Participants, AddTwiceRemoveOnceAndSignalsOnALaterTurn) {
    heard.watch(*list.Raw());
    SmartPtr<ParticipantPtr> bob = participant("sip:bob@example.test");
    EXPECT_TRUE(list->addParticipant(bob));
    EXPECT_TRUE(list->addParticipant(bob));
    EXPECT_EQ(2u, list->participants.Count());
    // Queued: nothing until the loop turns.
    EXPECT_TRUE(heard.heard.empty());
    settle();
    EXPECT_EQ((std::vector<std::string>{"added", "added"}), heard.names());

    EXPECT_TRUE(list->removeParticipant(bob));
    EXPECT_EQ(0u, list->participants.Count());
    EXPECT_EQ(2u, heard.heard.size());
    settle();
    EXPECT_EQ((std::vector<std::string>{"added", "added", "removed"}), heard.names());
    EXPECT_EQ(list.Raw(), heard.heard.back().list);
    EXPECT_EQ(bob.Raw(), heard.heard.back().participant);

    // An absent one: true and silent.
    EXPECT_TRUE(list->removeParticipant(participant("sip:bob@example.test")));
    settle();
    EXPECT_EQ(3u, heard.heard.size());
}

TEST_F(Participants, IndexLookups) {
    EXPECT_TRUE(list->getParticipant(0u).isNull());
    EXPECT_TRUE(list->getParticipant(7u).isNull());
    SmartPtr<ParticipantPtr> a = participant("sip:a@example.test");
    SmartPtr<ParticipantPtr> b = participant("sip:b@example.test");
    list->addParticipant(a);
    list->addParticipant(b);
    EXPECT_EQ(a.Raw(), list->getParticipant(0u).Raw());
    EXPECT_EQ(b.Raw(), list->getParticipant(1u).Raw());
    EXPECT_TRUE(list->getParticipant(2u).isNull());
}

TEST_F(Participants, UriLookupsIgnoreParametersAndCaseOfSchemeAndHost) {
    SmartPtr<ParticipantPtr> bob = participant("sip:bob@example.test;transport=udp");
    list->addParticipant(participant("sip:alice@example.test"));
    list->addParticipant(bob);
    const struct {
        const char* uri;
        bool found;
    } cases[] = {
        {"sip:bob@example.test", true},
        {"SIP:bob@EXAMPLE.test;user=phone", true},
        {"<sip:bob@example.test;transport=tcp>", true},
        {"sip:Bob@example.test", false},       // the user is exact
        {"sip:bob@example.test:5070", false},  // so is the port
        {"sips:bob@example.test", false},
        {"tel:+15550100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        SmartPtr<Ovra::Sip::UriPtr> uri = Ovra::Sip::parseUri(Bytes(c.uri));
        ASSERT_FALSE(uri.isNull());
        EXPECT_EQ(c.found ? bob.Raw() : nullptr, list->getParticipant(uri).Raw());
        EXPECT_EQ(c.found, list->Contains(uri));
        // Another object with an equal URI counts as contained.
        SmartPtr<ParticipantPtr> other(new ParticipantPtr);
        other->uri = uri;
        EXPECT_EQ(c.found, list->Contains(other));
    }
    EXPECT_FALSE(list->Contains(SmartPtr<Ovra::Sip::UriPtr>()));
    // A participant without URI matches one without URI only.
    SmartPtr<ParticipantPtr> blank(new ParticipantPtr);
    EXPECT_FALSE(list->Contains(blank));
    list->addParticipant(blank);
    EXPECT_TRUE(list->Contains(SmartPtr<ParticipantPtr>(new ParticipantPtr)));
}

TEST_F(Participants, StateChangesReachEveryListThatEverHeldIt) {
    SmartPtr<ParticipantsPtr> call(new ParticipantsPtr);
    heard.watch(*list.Raw());
    heard.watch(*call.Raw());
    SmartPtr<ParticipantPtr> bob = participant("sip:bob@example.test");
    list->addParticipant(bob);
    call->addParticipant(bob);
    settle();
    heard.heard.clear();

    changeState(bob, Ovra::Call::ParticipantConnected);
    settle();
    ASSERT_EQ((std::vector<std::string>{"changed", "changed"}), heard.names());
    EXPECT_EQ(list.Raw(), heard.heard[0].list);
    EXPECT_EQ(call.Raw(), heard.heard[1].list);
    EXPECT_EQ(bob.Raw(), heard.heard[0].participant);

    // Removal leaves the connection in place.
    list->removeParticipant(bob);
    settle();
    heard.heard.clear();
    changeState(bob, Ovra::Call::ParticipantOnHold);
    settle();
    EXPECT_EQ((std::vector<std::string>{"changed", "changed"}), heard.names());
    EXPECT_EQ(5, bob->status);

    // A destroyed list drops its connection and its queued calls.
    heard.heard.clear();
    changeState(bob, Ovra::Call::ParticipantConnected);
    list = nullptr;
    settle();
    ASSERT_EQ(1u, heard.heard.size());
    EXPECT_EQ(call.Raw(), heard.heard[0].list);
}

TEST_F(Participants, AListKeepsItsMembersAlive) {
    ParticipantPtr* raw = nullptr;
    {
        SmartPtr<ParticipantPtr> p = participant("sip:carol@example.test");
        raw = p.Raw();
        list->addParticipant(p);
    }
    EXPECT_EQ(1u, raw->ReferenceCount());
    EXPECT_EQ(raw, list->getParticipant(0u).Raw());
}

}  // namespace
