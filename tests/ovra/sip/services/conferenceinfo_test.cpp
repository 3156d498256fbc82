// The conference event package client's document walk, fed through its
// body seam: version and state rules, descriptions, users, endpoints,
// party information and the subscriber's own entries.
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/services/conferenceinfo/conference_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/services/conference_documents.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace {

using namespace ConferenceTest;
using Ovra::Bytes;
using Ovra::Call::ParticipantPtr;
using Ovra::Call::ParticipantsPtr;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::ConferenceInfoPtr;

// The length is passed along, so the text needs no terminator, and an empty value is answered
// without using its pointer.
std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

// A null URI reads as empty text, so a comparison fails with a message instead of dereferencing
// null.
std::string uriText(const SmartPtr<Ovra::Sip::UriPtr>& uri) {
    return uri.isNull() ? std::string() : str(uri->toString(false));
}

// Counts the calls of Stop, which a "deleted" document makes.
class CountingService : public ConferenceInfoPtr {
public:
    // Counts the call before handing it on, so a Stop that the base class answers with false is
    // counted too.
    bool Stop() override {
        ++stops;
        return ConferenceInfoPtr::Stop();
    }
    int stops = 0;
};

// Each test gets a fresh service whose stored version is 0. The subscriber is alice, known by a
// SIP URI and an associated tel URI; user entries that match either one are expected to be left
// out of the lists.
class ConferenceDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")));
        // The associated SIP URI is deliberately left unset here. TheAssociatedSipUriIsWhoWeAre
        // sets it later, on the running service, and sees the change take effect.
        identity.setAssocTelUri(Ovra::Sip::parseUri(Bytes("tel:+15550001")));
        stack->setIdentity(identity);
        // No subscription is handed in, yet the service holds one afterwards, which later tests
        // read through m_Subscription. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(service->Initialize(stack, SmartPtr<Ovra::Sip::Utils::SubscriptionPtr>()));
        heard.watch(*service.Raw());
    }
    // The body through the seam, then every queued call delivered.
    void feed(const std::string& body) {
        // Calls the document walk directly, without a NOTIFY. A failed ASSERT below leaves just
        // this helper; the calling test goes on.
        service->processDocument(Bytes(body.data(), static_cast<int>(body.size())));
        ASSERT_TRUE(settle());
    }
    // One document's participants; none when the list was not signalled.
    SmartPtr<ParticipantsPtr> participantsOf(const std::string& body) {
        // Drops what was heard before, but not the log. A null result can mean that the document
        // was refused or that it was read and had no participants to report; tests that need the
        // difference look at heard.events or the stored version.
        heard.clear();
        feed(body);
        return heard.lists.empty() ? SmartPtr<ParticipantsPtr>() : heard.lists.back();
    }

    // Members are destroyed in reverse order: the recorder goes first, then the service and the
    // stack, and the events environment last, so it is still there while the others are torn down.
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<Ovra::Sip::StackPtr> stack{new Ovra::Sip::StackPtr};
    SmartPtr<CountingService> service{new CountingService};
    ConferenceHeard heard;
};

// Bob is not the subscriber, so a document with this list has a participant to report whenever it
// is processed.
const std::string kOneUser =
    users({user("sip:bob@example.test", endpoint("sip:bob@192.0.2.1", "connected"))});

TEST_F(ConferenceDocuments, VersionAndStateRules) {
    // Rows build on each other and can't be reordered, since each starts from the version the last
    // one left. A partial state has to follow directly: with 5 stored, 8 is refused and 6 is
    // taken. A full state may jump, as from 6 to 9, and an equal version is read again. Blanks
    // around the number are ignored, so " 10 " follows 9.
    const struct {
        const char* attributes;
        bool processed;
        const char* line;  // logged when not empty
        int lastVersion;
    } steps[] = {
        {"version=\"0\"", true, "", 0},
        {"version=\"0\" state=\"full\"", true, "full state", 0},
        {"version=\"5\" state=\"full\"", true, "", 5},
        {"version=\"8\" state=\"partial\"", false, "partial state, version jumping from 5 to 8", 5},
        {"version=\"6\" state=\"partial\"", true, "", 6},
        {"version=\"4\" state=\"full\"", false, "Discarding older revision", 6},
        {"version=\"9\" state=\"full\"", true, "", 9},
        {"version=\"9\" state=\"something\"", true, "", 9},
        {"version=\"abc\" state=\"full\"", false, "Invalid or no version", 9},
        {"version=\"-1\"", false, "Invalid or no version", 9},
        {"version=\"\"", false, "Invalid or no version", 9},
        {"state=\"full\"", false, "Invalid or no version", 9},
        {"version=\"-3\"", false, "Discarding older revision", 9},
        {"version=\" 10 \" state=\"partial\"", true, "", 10},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.attributes);
        heard.clear();
        log.clear();
        feed(document(step.attributes, kOneUser));
        // A processed document reports its descriptions first and its participants second; a
        // refused one reports neither.
        const std::vector<std::string> reported =
            step.processed ? std::vector<std::string>{"descriptions", "participants"}
                           : std::vector<std::string>{};
        EXPECT_EQ(reported, heard.events);
        // An empty text in the row means that the log is not checked, not that nothing was logged.
        if (*step.line) {
            EXPECT_TRUE(log.contains(step.line));
        }
        // A refused document must leave the stored version alone. Had the refused 8 been stored,
        // the 6 in the next row would count as older.
        EXPECT_EQ(step.lastVersion, service->m_LastVersion);
    }
    EXPECT_EQ(0, service->stops);

    // "deleted" stores its version and stops, reporting nothing.
    heard.clear();
    log.clear();
    // The stored version is 10 here, so a "deleted" document may skip a number, unlike a partial
    // one.
    feed(document("version=\"12\" state=\"deleted\"", kOneUser));
    EXPECT_TRUE(log.contains("deleted state"));
    EXPECT_EQ(12, service->m_LastVersion);
    EXPECT_EQ(1, service->stops);
    // The body does carry a user, so the silence comes from the state and not from an empty list.
    EXPECT_TRUE(heard.events.empty());
    // An older "deleted" is just older.
    feed(document("version=\"11\" state=\"deleted\"", kOneUser));
    // 11 is below the stored 12. The count staying at one shows that the age of a document is
    // judged before its state is acted on.
    EXPECT_EQ(1, service->stops);
    EXPECT_EQ(12, service->m_LastVersion);
}

TEST_F(ConferenceDocuments, BadBodiesEndAtTheVersion) {
    // Empty text, plain text, a tag cut off and crossed tags all end with the same log line, since
    // no version can be had from them. The third body does spell out version 3, but its root tag
    // is never closed, so the 3 is not taken.
    for (const char* body : {"", "not xml at all", "<conference-info version=\"3\"", "<a><b></a>"}) {
        SCOPED_TRACE(body);
        log.clear();
        feed(body);
        EXPECT_TRUE(log.contains("Invalid or no version"));
    }
    // The recorder is not cleared inside the loop, so this covers all the bodies at once.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(0, service->m_LastVersion);
}

// What a focus of ours writes reads back as it was meant: each user once,
// with its status and name, markup in a name kept as text; the reader
// itself left out.
TEST_F(ConferenceDocuments, WhatOurFocusWritesReadsBack) {
    using Ovra::Sip::Service::ConferenceUser;
    // Alice is the identity from SetUp, so four written users should come back as three. Bob's
    // name holds characters that XML needs escaped, and Carol has no name at all.
    const std::vector<ConferenceUser> written = {
        {Bytes("sip:alice@example.test"), Bytes("Alice"), Ovra::Call::ParticipantConnected},
        {Bytes("sip:bob@example.test"), Bytes("Bob <desk> & co"), Ovra::Call::ParticipantOnHold},
        {Bytes("sip:carol@example.test"), Bytes(), Ovra::Call::ParticipantAlerting},
        {Bytes("sip:dave@example.test"), Bytes("Dave"), Ovra::Call::ParticipantConnected}};
    // A new service stands at version 0, so reading 4 at the end shows that the number made the
    // trip as well.
    const Bytes body = Ovra::Sip::Service::writeConferenceDocument(Bytes("sip:focus@192.0.2.9:5070"), 4, written);
    const SmartPtr<ParticipantsPtr> list = participantsOf(str(body));
    ASSERT_FALSE(list.isNull()) << str(body);
    // Has to be fatal: the loop below reads three participants by index.
    ASSERT_EQ(3u, list->participants.Count()) << str(body);
    const struct {
        const char* uri;
        int status;
        const char* display;
    } expected[] = {{"sip:bob@example.test", Ovra::Call::ParticipantOnHold, "Bob <desk> & co"},
                    {"sip:carol@example.test", Ovra::Call::ParticipantAlerting, ""},
                    {"sip:dave@example.test", Ovra::Call::ParticipantConnected, "Dave"}};
    // Comparing by index also checks that the users come back in the order they were written.
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SmartPtr<ParticipantPtr> p = list->getParticipant(i);
        EXPECT_EQ(expected[i].uri, uriText(p->uri));
        EXPECT_EQ(expected[i].status, p->status);
        EXPECT_EQ(expected[i].display, str(p->displayText));
    }
    EXPECT_EQ(4, service->m_LastVersion);
}

// A peer's document past any conference's size is refused unread.
TEST_F(ConferenceDocuments, AnOversizedDocumentIsRefused) {
    // One user takes about 120 bytes, so 2000 of them make more than 200 KB.
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(user("sip:u" + std::to_string(i) + "@example.test",
                            endpoint("sip:u" + std::to_string(i) + "@192.0.2.1", "connected")));
    const std::string body = document("version=\"1\" state=\"full\"", users(many));
    // Guards the test itself: if the helpers ever wrote much shorter text, the refusal below would
    // no longer be about size.
    ASSERT_GT(body.size(), 64u * 1024u);
    EXPECT_TRUE(participantsOf(body).isNull());
    EXPECT_EQ(0, service->m_LastVersion);
    // The same version with a small body is accepted, so the refusal neither used up version 1 nor
    // left the service unable to read on.
    EXPECT_FALSE(participantsOf(document("version=\"1\" state=\"full\"", kOneUser)).isNull());
}

TEST_F(ConferenceDocuments, AConferenceOfThreeUsers) {
    // One userDn carries three pieces parted by semicolons: a phone number, an extension and a SIP
    // address.
    const std::string party =
        "<x:partyInformation><x:userId>bob01</x:userId>"
        "<x:userDn>tel:+1555;ext=12;sip:bob@example.test</x:userDn></x:partyInformation>";
    // The first two users are the subscriber, once by SIP URI with yourown set and once by the
    // associated tel URI. Bob has two endpoints with different states and names.
    const std::string body = document(
        "version=\"1\" state=\"full\"",
        description("Weekly sync", "Plans", "Bring numbers") +
            users({user("sip:alice@example.test", endpoint("sip:alice@192.0.2.7", "connected"),
                        "yourown=\"true\""),
                   user("tel:+15550001", endpoint("", "connected")),
                   user("sip:bob@example.test",
                        party + "<roles><entry>participant</entry><entry>presenter</entry></roles>" +
                            endpoint("sip:bob@192.0.2.1", "connected", "Bob desk") +
                            endpoint("sip:bob@192.0.2.2", "on-hold", "Bob mobile"))}));
    feed(body);
    ASSERT_EQ((std::vector<std::string>{"descriptions", "participants"}), heard.events);
    EXPECT_EQ("Weekly sync", str(heard.descriptions[0].displayText));
    EXPECT_EQ("Plans", str(heard.descriptions[0].subject));
    EXPECT_EQ("Bring numbers", str(heard.descriptions[0].freeText));
    // One line for each of the subscriber's two entries, so neither was dropped for some other
    // reason.
    EXPECT_EQ(2u, log.count("No need to inform about your self"));

    const SmartPtr<ParticipantsPtr> list = heard.lists[0];
    // Participants are counted by endpoint, not by user: Bob alone makes two.
    ASSERT_EQ(2u, list->participants.Count());
    const struct {
        const char* uri;
        int status;
        const char* display;
    } expected[] = {{"sip:bob@192.0.2.1", 2, "Bob desk"}, {"sip:bob@192.0.2.2", 5, "Bob mobile"}};
    for (unsigned int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SmartPtr<ParticipantPtr> p = list->getParticipant(i);
        EXPECT_EQ(expected[i].uri, uriText(p->uri));
        EXPECT_EQ(expected[i].status, p->status);
        EXPECT_EQ(expected[i].display, str(p->displayText));
        // Role and party information belong to the user and are repeated on both of his endpoints.
        // Of the two role entries the first is kept.
        EXPECT_EQ("participant", str(p->role));
        EXPECT_EQ("bob01", str(p->partyInformation.userId));
        // The markers "tel:" and "ext=" are cut off, while the SIP address keeps its scheme.
        EXPECT_EQ("+1555", str(p->partyInformation.phoneNumber));
        EXPECT_EQ("12", str(p->partyInformation.extension));
        EXPECT_EQ("sip:bob@example.test", str(p->partyInformation.sipAddress));
    }
    EXPECT_TRUE(log.contains("sip:bob@192.0.2.1 is in the conference"));
    EXPECT_TRUE(log.contains("sip:bob@192.0.2.2 is on hold"));
}

TEST_F(ConferenceDocuments, PartyInformationPieces) {
    const struct {
        const char* name;
        const char* items;
        const char* phone;
        const char* extension;
        const char* sip;
    } cases[] = {
        {"userDn alone", "<x:userDn>tel:+1555;ext=12;sip:bob@example.test</x:userDn>", "+1555", "12",
         "sip:bob@example.test"},
        {"address after userDn changes nothing",
         "<x:userDn>tel:+1555;ext=12;sip:bob@example.test</x:userDn>"
         "<x:address>tel:+1999;ext=99;sip:other@example.test</x:address>",
         "+1555", "12", "sip:bob@example.test"},
        {"userDn after address wins",
         "<x:address>tel:+1999;ext=99;sip:other@example.test</x:address>"
         "<x:userDn>tel:+1555;ext=12;sip:bob@example.test</x:userDn>",
         "+1555", "12", "sip:bob@example.test"},
        {"address fills what is empty",
         "<x:userDn>ext=12</x:userDn><x:address>tel:+1999;;ext=99;sip:other@example.test</x:address>",
         "+1999", "12", "sip:other@example.test"},
        {"trimmed", "<x:userDn>tel: +1555 ;ext=12 </x:userDn>", "+1555", "12", ""},
        {"other children ignored", "<x:department>tel:+1</x:department>", "", "", ""},
        {"children in any namespace", "<userDn xmlns=\"urn:other\">tel:+1555</userDn>", "+1555", "", ""},
    };
    // One service reads all the cases, so the version climbs with each; a lower one would be
    // discarded as older.
    int version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string party = std::string("<x:partyInformation>") + c.items + "</x:partyInformation>";
        const SmartPtr<ParticipantsPtr> list = participantsOf(document(
            "version=\"" + std::to_string(++version) + "\"",
            users({user("sip:bob@example.test", party + endpoint("sip:bob@192.0.2.1", "connected"))})));
        ASSERT_FALSE(list.isNull());
        // This refers into a participant of the list, so list has to stay alive as long as info is
        // used.
        const Ovra::Call::PartyInformation& info = list->getParticipant(0u)->partyInformation;
        EXPECT_EQ(c.phone, str(info.phoneNumber));
        EXPECT_EQ(c.extension, str(info.extension));
        EXPECT_EQ(c.sip, str(info.sipAddress));
    }
}

TEST_F(ConferenceDocuments, EndpointStatuses) {
    // Status names are matched by exact case. "Connected", an unlisted name and a missing element
    // all give 3, the same state as "disconnected"; the log line is what tells them apart, as they
    // write none of these lines.
    const struct {
        const char* status;
        int state;
        const char* line;
    } cases[] = {
        {"connected", 2, " is in the conference"},
        {"disconnected", 3, " is disconnected"},
        {"on-hold", 5, " is on hold"},
        {"muted-via-focus", 6, " is muted"},
        {"pending", 0, " is pending"},
        {"alerting", 4, " is alerting"},
        {"disconnecting", 1, " is leaving conference"},
        {"Connected", 3, ""},
        {"dialing-out", 3, ""},
        {"", 3, ""},  // no status element at all
    };
    int version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The endpoint address is the same in all cases, so lines left from an earlier one would
        // be found again below.
        log.clear();
        const SmartPtr<ParticipantsPtr> list = participantsOf(
            document("version=\"" + std::to_string(++version) + "\"",
                     users({user("sip:bob@example.test", endpoint("sip:bob@192.0.2.1", c.status))})));
        ASSERT_FALSE(list.isNull());
        EXPECT_EQ(c.state, list->getParticipant(0u)->status);
        // Checks both directions: the expected line has to be there and the other six must not.
        // Where the row's line is empty, no suffix equals it, so none of the seven may appear.
        for (const char* suffix : {" is in the conference", " is disconnected", " is on hold", " is muted",
                                   " is pending", " is alerting", " is leaving conference"})
            EXPECT_EQ(std::string(suffix) == c.line, log.contains(std::string("sip:bob@192.0.2.1") + suffix))
                << suffix;
    }
}

TEST_F(ConferenceDocuments, UsersAndEndpointsThatAreOddOrMissing) {
    // An endpoint without entity takes the user's, in its URI and its line.
    SmartPtr<ParticipantsPtr> list = participantsOf(document(
        "version=\"1\"", users({user("sip:carol@example.test", endpoint("", "alerting"))})));
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ("sip:carol@example.test", uriText(list->getParticipant(0u)->uri));
    EXPECT_TRUE(log.contains("sip:carol@example.test is alerting"));

    // Not a URI: skipped with its line, the next user still read; an
    // endpoint that is not a URI still counts, without URI.
    log.clear();
    list = participantsOf(document(
        "version=\"2\"", users({user("not a uri", endpoint("sip:x@192.0.2.9", "connected")),
                                user("sip:dave@example.test", endpoint("no uri here", "connected"))})));
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(log.contains("Not valid URI (not a uri), skipping!"));
    ASSERT_EQ(1u, list->participants.Count());
    // The text that failed to parse is lost as a URI, yet the log line still shows it as written.
    EXPECT_TRUE(list->getParticipant(0u)->uri.isNull());
    EXPECT_TRUE(log.contains("no uri here is in the conference"));

    // A "deleted" user is read like any other: only its endpoints count.
    list = participantsOf(document(
        "version=\"3\"",
        users({user("sip:erin@example.test", "", "state=\"deleted\""),
               user("sip:frank@example.test", endpoint("sip:frank@192.0.2.3", "connected"),
                    "state=\"deleted\"")})));
    ASSERT_FALSE(list.isNull());
    // Erin has no endpoint and adds nothing. Frank's endpoint counts with its own status although
    // his user entry says "deleted".
    ASSERT_EQ(1u, list->participants.Count());
    EXPECT_EQ("sip:frank@192.0.2.3", uriText(list->getParticipant(0u)->uri));
    EXPECT_EQ(2, list->getParticipant(0u)->status);

    // No description: three empty texts; users without endpoints: no list.
    heard.clear();
    feed(document("version=\"4\"", users({user("sip:erin@example.test", "<roles><entry>x</entry></roles>")})));
    // The descriptions are signalled even without a conference-description element, but an empty
    // participant list is not signalled at all.
    ASSERT_EQ((std::vector<std::string>{"descriptions"}), heard.events);
    EXPECT_TRUE(heard.descriptions[0].displayText.isEmpty());
    EXPECT_TRUE(heard.descriptions[0].subject.isEmpty());
    EXPECT_TRUE(heard.descriptions[0].freeText.isEmpty());

    // Only ourselves: no list either (the own URI stands in for the
    // associated SIP URI, which is not set).
    heard.clear();
    // The subscriber is recognised by the user's entity: upper case in the host and an added
    // transport parameter make no difference. The endpoint addresses, which are not the identity's
    // URIs, don't bring the entries back.
    feed(document("version=\"5\"",
                  users({user("sip:alice@EXAMPLE.test;transport=tcp", endpoint("sip:alice@192.0.2.7", "connected")),
                         user("tel:+15550001", endpoint("sip:alice@192.0.2.8", "connected"))})));
    EXPECT_EQ((std::vector<std::string>{"descriptions"}), heard.events);
}

TEST_F(ConferenceDocuments, TheAssociatedSipUriIsWhoWeAre) {
    // Takes the identity, adds to it and sets it again, so the SIP URI and tel URI from SetUp stay
    // in place.
    Ovra::Sip::Identity identity = stack->getIdentity();
    identity.setAssocSipUri(Ovra::Sip::parseUri(Bytes("sip:+15550001@example.test")));
    stack->setIdentity(identity);
    // Both endpoints go without entity, so the URI of the remaining participant tells which user
    // was kept.
    const SmartPtr<ParticipantsPtr> list = participantsOf(document(
        "version=\"1\"", users({user("sip:+15550001@example.test", endpoint("", "connected")),
                                user("sip:alice@example.test", endpoint("", "connected"))})));
    ASSERT_FALSE(list.isNull());
    ASSERT_EQ(1u, list->participants.Count());
    // Once an associated SIP URI is set, it is the SIP URI that marks the own entry. Alice's plain
    // URI then counts as another user and is listed.
    EXPECT_EQ("sip:alice@example.test", uriText(list->getParticipant(0u)->uri));
}

TEST_F(ConferenceDocuments, WhatIsLookedUpWhere) {
    // Root name and namespaces of attributes do not matter; users of any
    // element name, endpoints in any namespace. Party information in a
    // namespace of another host is not ours.
    const std::string body =
        "<anything xmlns=\"urn:ietf:params:xml:ns:conference-info\" xmlns:o=\"urn:other\" "
        "xmlns:y=\"http://schema.elsewhere.example/conference-info-extensions\" o:version=\"1\">"
        "<users><o:member entity=\"sip:bob@example.test\">"
        "<y:partyInformation><y:userId>bob01</y:userId></y:partyInformation>"
        "<o:endpoint o:entity=\"sip:bob@192.0.2.1\"><status>pending</status></o:endpoint>"
        "</o:member></users></anything>";
    const SmartPtr<ParticipantsPtr> list = participantsOf(body);
    ASSERT_FALSE(list.isNull());
    ASSERT_EQ(1u, list->participants.Count());
    EXPECT_EQ("sip:bob@192.0.2.1", uriText(list->getParticipant(0u)->uri));
    EXPECT_EQ(0, list->getParticipant(0u)->status);
    // The namespace bound to y ends in the same path but names another host, so the user is read
    // while the party information is passed over.
    EXPECT_TRUE(list->getParticipant(0u)->partyInformation.userId.isEmpty());

    // "users" and "status" outside the conference-info namespace are not read.
    heard.clear();
    // Without an xmlns the elements are in no namespace. The version is still found and the
    // document processed, hence the descriptions, but no participants come out of it.
    feed("<c version=\"2\"><users><user entity=\"sip:bob@example.test\"><endpoint>"
         "<status>connected</status></endpoint></user></users></c>");
    EXPECT_EQ((std::vector<std::string>{"descriptions"}), heard.events);
}

TEST_F(ConferenceDocuments, SubscriptionStateReports) {
    using Sub = Ovra::Sip::Utils::SubscriptionPtr;
    // Active is taken up just from Pending; reported while Idle or Active it changes nothing.
    // Terminated and failed both lead to Idle, and the flag in the signal says whether the service
    // was still Pending before.
    const struct {
        int32_t before;
        Sub::NotifyState reported;
        const char* heard;  // nothing when empty
        int32_t after;
    } cases[] = {
        {ConferenceInfoPtr::Pending, Sub::NotifyActive, "active", ConferenceInfoPtr::Active},
        {ConferenceInfoPtr::Active, Sub::NotifyActive, "", ConferenceInfoPtr::Active},
        {ConferenceInfoPtr::Idle, Sub::NotifyActive, "", ConferenceInfoPtr::Idle},
        {ConferenceInfoPtr::Pending, Sub::NotifyPending, "", ConferenceInfoPtr::Pending},
        {ConferenceInfoPtr::Pending, Sub::NotifyTerminated, "inactive true", ConferenceInfoPtr::Idle},
        {ConferenceInfoPtr::Active, Sub::NotifyTerminated, "inactive false", ConferenceInfoPtr::Idle},
        {ConferenceInfoPtr::Pending, Sub::NotifyFailed, "inactive true", ConferenceInfoPtr::Idle},
        {ConferenceInfoPtr::Active, Sub::NotifyFailed, "inactive false", ConferenceInfoPtr::Idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.reported));
        heard.clear();
        log.clear();
        // Forces the starting state, so these rows don't depend on each other as the version steps
        // do.
        service->m_State = c.before;
        service->cbStateChange(service->m_Subscription, c.reported);
        EXPECT_EQ(c.after, service->m_State);
        // Queued: heard only on a later turn.
        EXPECT_TRUE(heard.events.empty());
        ASSERT_TRUE(settle());
        const std::vector<std::string> expected =
            *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{};
        EXPECT_EQ(expected, heard.events);
        // The reported number is logged in all the cases, including those that signal nothing.
        EXPECT_TRUE(log.contains("notf_state_t: " + std::to_string(c.reported)));
    }
}

TEST_F(ConferenceDocuments, InitializeWithoutAStackFails) {
    // A separate service is needed, because the fixture's one is already initialized.
    SmartPtr<ConferenceInfoPtr> lonely(new ConferenceInfoPtr);
    EXPECT_FALSE(lonely->Initialize(SmartPtr<Ovra::Sip::StackPtr>(),
                                    SmartPtr<Ovra::Sip::Utils::SubscriptionPtr>()));
    // The unusable subscription stays, unconfigured.
    ASSERT_FALSE(lonely->m_Subscription.isNull());
    EXPECT_TRUE(lonely->m_Subscription->getEvent().isEmpty());
    // After the failed Initialize both calls answer false, and the null URI passed to Start is not
    // reached as a target.
    EXPECT_FALSE(lonely->Stop());
    EXPECT_FALSE(lonely->Start(SmartPtr<Ovra::Sip::UriPtr>(), false));
    // The configured one of the fixture.
    EXPECT_EQ("conference", str(service->m_Subscription->getEvent()));
    EXPECT_EQ("application/conference-info+xml", str(service->m_Subscription->m_Accept));
    // The service adds no Accept-Contact entries of its own to the subscription.
    EXPECT_EQ(0u, service->m_Subscription->m_AcceptContact.Count());
}

}  // namespace
