// The media session over INVITE sessions of the test's own, to and from
// the loopback peer: its four descriptions, its states and their side
// effects on the parts, and its lifecycle with the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/net/qt/factory.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/ovra/sip/stack/session_fixture.h"

namespace {

using MediaTest::PartDouble;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaState;
using Ovra::Sip::Dialogs::MediaPartState;
using Calls = std::vector<std::string>;
using namespace SessionTest;

// The one-digit version sits in " 9 1 ", the text sdp() searches for. If the session id 9 or that
// version changes, the search fails, npos + 3 wraps round to 2, and the replacement lands on the
// protocol version in "v=0".
const char kHead[] = "v=0\r\no=bob 9 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";

// A description of the given media lines ("audio 4000", "video 0"), with
// the head's version unless one is given.
Ovra::Sdp::MessageSmartPtr sdp(const std::vector<std::string>& lines, int version = 1,
                               const std::string& extra = "") {
    std::string text(kHead);
    // The match starts at the space before 9, so + 3 lands on the version digit. Exactly one
    // character is replaced, by as many digits as the new version has.
    text.replace(text.find(" 9 1 ") + 3, 1, std::to_string(version));
    for (const std::string& line : lines) {
        // "audio 4000" becomes "m=audio 4000 RTP/AVP 0", while a line of another kind gets payload
        // type 96. Because extra follows each section's m= line, an attribute in it applies to
        // every section and not to the session.
        const std::string kind = line.substr(0, line.find(' '));
        text += "m=" + line + (kind == "audio" ? " RTP/AVP 0\r\n" : " RTP/AVP 96\r\n") + extra;
    }
    Ovra::Sdp::MessageSmartPtr parsed = Ovra::Sdp::ParseMessage(bytes(text));
    // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. After a
    // failed parse the caller carries on with a null pointer.
    EXPECT_FALSE(parsed.isNull()) << text;
    return parsed;
}

// Keeps the order of the sections, so a comparison also checks the position of each port. A port
// of 0 marks a refused section.
std::vector<int> portsOf(const Ovra::Sdp::MessageSmartPtr& description) {
    std::vector<int> out;
    for (const Ovra::Sdp::Types::Media& m : description->Medias()) out.push_back(m.Port());
    return out;
}

// Counts the media session's sessionClosed signals.
class ClosedCounter : public Ovra::Events::Object {
public:
    void on(SmartPtr<MediaSessionPtr>) { ++count; }
    int count = 0;
};

// Adds a media session to the INVITE session fixture. The cases set its members and call its
// callbacks directly, so they can start from any state without the signalling that would lead
// there.
class MediaSession : public Session {
public:
    void SetUp() override {
        Session::SetUp();
        // Only the object made for this run is connected. A case that assigns a new media session
        // must not expect the counter to move.
        Ovra::Events::Connect(media->sessionClosed, &closed, &ClosedCounter::on);
    }
    void TearDown() override {
        // Break the cycle of a case that did not end its session.
        media->Reset();
        // Released before the base class tears down, because a case may have given it the
        // fixture's stack or INVITE session. TearDown calls Reset() on it first, so media must
        // never be left null by a case.
        media = nullptr;
        Session::TearDown();
    }
    // Parts of the test's own, in order.
    std::vector<SmartPtr<PartDouble>> addParts(int n) {
        // The caller's own pointers keep the parts alive once the session has emptied its list, so
        // their recorded calls can still be read after a close.
        std::vector<SmartPtr<PartDouble>> parts;
        for (int i = 0; i < n; ++i) {
            SmartPtr<PartDouble> part(new PartDouble);
            // Initialize gives the part its session and the next line gives the session its part.
            // The two then hold each other until Reset or End empties the list.
            part->Initialize(media);
            media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
            parts.push_back(part);
        }
        return parts;
    }
    // Needed only where a real INVITE session drives the media session through its signals. The
    // other cases set m_Session alone or call the cb functions by hand.
    void connect(SessionPtr& s) {
        Ovra::Events::Connect(s.closed, media.Raw(), &MediaSessionPtr::cbClosed);
        Ovra::Events::Connect(s.stateChange, media.Raw(), &MediaSessionPtr::cbStateChange);
        Ovra::Events::Connect(s.incomingUpdate, media.Raw(), &MediaSessionPtr::cbIncomingUpdate);
    }
    // States are compared by name, so a failure prints "End" and not a number.
    static std::string name(MediaState state) { return MediaSessionPtr::StateName(state); }

    SmartPtr<MediaSessionPtr> media{new MediaSessionPtr};
    ClosedCounter closed;
};

// Descriptions ----------------------------------------------------------------

TEST_F(MediaSession, FreshDescriptionAndItsRestoredAppliedCopy) {
    media->m_Stack = stack;
    media->m_SessionId = 4711;
    // Nothing has been applied yet, so the description is built from the stack and the session id:
    // 4711 goes into the o= line, the version starts at 0 and there are no media sections.
    media->resetOurSdp();
    ASSERT_FALSE(media->m_OurSdp.isNull());
    EXPECT_EQ("v=0\r\no=alice 4711 0 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n",
              str(media->m_OurSdp->toString()));

    // Version 5 tells a restored description from a fresh one, which would have version 0.
    media->m_OurSdp = sdp({"audio 4000"}, 5);
    media->applyOurSdp(true);
    const std::string applied = str(media->m_OurAppliedSdp->toString());
    EXPECT_NE(media->m_OurSdp.Raw(), media->m_OurAppliedSdp.Raw());
    // The working description gets a new version and an extra section after it was applied.
    // Neither may show in the applied copy, so the reset must bring back version 5 and the single
    // audio section.
    media->m_OurSdp->setSessionVersion(6);
    media->m_OurSdp->Medias().Append(Ovra::Sdp::Types::Media());
    media->resetOurSdp();
    EXPECT_EQ(applied, str(media->m_OurSdp->toString()));
    EXPECT_EQ(5u, media->m_OurSdp->SessionVersion());
    // The restored description is a copy once more. If both pointers named one object, the next
    // offer would overwrite the state that a rollback returns to.
    EXPECT_NE(media->m_OurSdp.Raw(), media->m_OurAppliedSdp.Raw());
}

TEST_F(MediaSession, FreshDescriptionOnAnIPv6Stack) {
    Ovra::Sip::ServerSettings six = settings;
    // An IPv6 server address must turn both the o= and the c= line into "IN IP6".
    six.setAddress(Ovra::Net::Address(Bytes("::1"), serverPort()));
    SmartPtr<Ovra::Net::FactoryPtr> sixFactory = Ovra::Net::createFactory();
    SmartPtr<Ovra::Sip::StackPtr> sixStack(new Ovra::Sip::StackPtr);
    sixStack->setServerSettings(six);
    // This stack runs beside the fixture's own and needs a local port that is not in use, here
    // number 20 of the reserved block.
    ASSERT_TRUE(sixStack->Initialize(sixFactory, false, ports.port(20)));
    Ovra::Sip::Identity identity;
    identity.setUri(Ovra::Sip::parseUri(Bytes("sip:bob@example.test")));
    sixStack->setIdentity(identity);
    media->m_Stack = sixStack;
    media->m_SessionId = 12;
    media->resetOurSdp();
    EXPECT_EQ("v=0\r\no=bob 12 0 IN IP6 ::1\r\ns=-\r\nc=IN IP6 ::1\r\nt=0 0\r\n",
              str(media->m_OurSdp->toString()));
    // The media session lets go of the local stack before it is terminated, as the fixture's
    // TearDown still works on that media session.
    media->m_Stack = nullptr;
    sixStack->Terminate();
}

TEST_F(MediaSession, ApplyingTheirsTakesOurRefusalsByPosition) {
    // Our audio is refused with port 0. Matched by position, their ports 4000 and 4002 become 0
    // and 4002, in the working and in the applied description alike.
    media->m_OurSdp = sdp({"audio 0", "video 5002"});
    const Ovra::Sdp::MessageSmartPtr offered = sdp({"audio 4000", "video 4002"});
    // Another holder of the same media data sees no change.
    const Ovra::Sdp::MessageSmartPtr other = Ovra::Sdp::CloneMessage(offered);
    media->m_TheirSdp = offered;
    media->applyTheirSdp();
    EXPECT_EQ((std::vector<int>{0, 4002}), portsOf(media->m_TheirSdp));
    EXPECT_EQ((std::vector<int>{0, 4002}), portsOf(media->m_TheirAppliedSdp));
    EXPECT_NE(media->m_TheirSdp.Raw(), media->m_TheirAppliedSdp.Raw());
    EXPECT_EQ((std::vector<int>{4000, 4002}), portsOf(other));

    // Two sections of ours meet three of theirs. Though both of ours are refused, none of their
    // ports is set to 0.
    media->m_OurSdp = sdp({"audio 0", "video 0"});
    media->m_TheirSdp = sdp({"audio 4000", "video 4002", "video 4004"});
    media->applyTheirSdp();
    EXPECT_EQ((std::vector<int>{4000, 4002, 4004}), portsOf(media->m_TheirSdp));
    EXPECT_EQ((std::vector<int>{4000, 4002, 4004}), portsOf(media->m_TheirAppliedSdp));

    // Ours takes the refusals of their agreed description.
    media->m_TheirAppliedSdp = sdp({"audio 4000", "video 0"});
    // The same rule the other way round: their second section is refused, so our 5002 is applied
    // as 0 while 5000 stays.
    media->m_OurSdp = sdp({"audio 5000", "video 5002"});
    media->applyOurSdp(true);
    EXPECT_EQ((std::vector<int>{5000, 0}), portsOf(media->m_OurAppliedSdp));
    media->resetTheirSdp();
    EXPECT_EQ((std::vector<int>{4000, 0}), portsOf(media->m_TheirSdp));
    EXPECT_NE(media->m_TheirSdp.Raw(), media->m_TheirAppliedSdp.Raw());
}

TEST_F(MediaSession, CompareSdpsSeesARepeatedOffer) {
    // Rows 1 and 2 count as repeats: with equal id and version the media are not looked at, and
    // with versions 3 and 4 an explicit sendrecv changes nothing, being the default direction in
    // SDP. A new section, port or direction under a higher version is a real change.
    const struct {
        const char* name;
        Ovra::Sdp::MessageSmartPtr a, b;
        bool same;
    } cases[] = {
        {"same id and version, other media", sdp({"audio 4000"}, 3), sdp({"video 4002", "audio 0"}, 3), true},
        {"version and sendrecv only", sdp({"audio 4000"}, 3), sdp({"audio 4000"}, 4, "a=sendrecv\r\n"), true},
        {"one more section", sdp({"audio 4000"}, 3), sdp({"audio 4000", "video 4002"}, 4), false},
        {"other port", sdp({"audio 4000"}, 3), sdp({"audio 4010"}, 4), false},
        {"recvonly is a change", sdp({"audio 4000"}, 3), sdp({"audio 4000"}, 4, "a=recvonly\r\n"), false},
    };
    // One table row per pass, the older description first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.same, compareSDPs(c.a, c.b));
    }
}

// States ----------------------------------------------------------------------

TEST_F(MediaSession, CloseInBeginResetsButStaysAndKeepsTheInviteSession) {
    incoming();
    media->m_Session = session;
    std::vector<SmartPtr<PartDouble>> parts = addParts(2);
    // Closing before anything has started tells each part with a null message and empties the
    // list, but leaves the state at Begin and the INVITE session untouched.
    media->Close();
    EXPECT_EQ(Calls{"handleClose(null)@Active"}, parts[0]->take());
    EXPECT_EQ(Calls{"handleClose(null)@Active"}, parts[1]->take());
    EXPECT_EQ(0u, media->m_Parts.Count());
    EXPECT_EQ("Begin", name(media->m_MediaState));
    EXPECT_EQ(session.Raw(), media->m_Session.Raw());
    EXPECT_EQ(Ovra::Sip::Dialogs::InitialIncomingInvite, session->m_State);
    // sessionClosed is delivered through the event loop, so the count is still 0 right after
    // Close() and rises only while the loop spins.
    EXPECT_EQ(0, closed.count) << "queued";
    ASSERT_TRUE(spinUntil([&] { return closed.count == 1; }, 1000));
    // The move to End is logged although m_MediaState reads Begin afterwards. The log alone does
    // not tell the resulting state.
    EXPECT_TRUE(log.contains("MediaSession: state from Begin to End"));
}

TEST_F(MediaSession, EveryEndEmitsSessionClosedAgain) {
    media->m_MediaState = MediaState::Active;
    media->Close();
    EXPECT_EQ("End", name(media->m_MediaState));
    // A second Close() in End runs the end again. Receivers of sessionClosed must therefore cope
    // with more than one signal per session.
    media->Close();
    ASSERT_TRUE(spinUntil([&] { return closed.count == 2; }, 1000));
    // Spins a little longer, so that a third signal still in the queue would be counted.
    spinFor(50);
    EXPECT_EQ(2, closed.count);
}

TEST_F(MediaSession, RemoteByeEndsOnFinishedAndAgainOnClosed) {
    activeIncoming();
    media->m_Session = session;
    media->m_MediaState = MediaState::Active;
    connect(*session.Raw());
    std::vector<SmartPtr<PartDouble>> parts = addParts(1);
    EXPECT_EQ(200, statusOf(request("BYE", 2)));
    // One BYE gives two signals: the INVITE session's change to Finished ends the media session,
    // then its closed signal ends it again.
    ASSERT_TRUE(spinUntil([&] { return closed.count == 2; }, 2000));
    EXPECT_EQ("End", name(media->m_MediaState));
    EXPECT_TRUE(media->m_Session.isNull());
    // A single close is recorded in spite of two ends, because the first one already emptied the
    // list of parts.
    EXPECT_EQ(Calls{"handleClose(null)@Active"}, parts[0]->take());
    EXPECT_EQ(0u, media->m_Parts.Count());
}

TEST_F(MediaSession, WaitForActiveOnAnActiveInviteSessionCommitsEveryPart) {
    activeIncoming();
    media->m_Session = session;
    std::vector<SmartPtr<PartDouble>> parts = addParts(2);
    // The second part starts in Pending and still records "handleCommit@Active" below, which shows
    // that a part's state is set before its handler runs.
    parts[1]->m_State = MediaPartState::Pending;
    // The INVITE session is active already, so no later signal would complete the wait. setState
    // has to go on to Active within this call.
    media->setState(MediaState::WaitForActive);
    EXPECT_EQ("Active", name(media->m_MediaState));
    EXPECT_EQ(Calls{"handleCommit@Active"}, parts[0]->take());
    EXPECT_EQ(Calls{"handleCommit@Active"}, parts[1]->take());
    EXPECT_TRUE(log.contains("MediaSession: state from WaitForActive to Active"));

    // From WaitUpdate the INVITE session's Active commits nothing.
    media->m_MediaState = MediaState::WaitUpdate;
    // The callback is called directly, with the state passed as an argument. The empty record
    // below shows that leaving WaitUpdate this way does not commit the parts again.
    media->cbStateChange(session, Ovra::Sip::Dialogs::Active);
    EXPECT_EQ("Active", name(media->m_MediaState));
    EXPECT_TRUE(parts[0]->take().empty());
    // Other INVITE session states change nothing.
    media->cbStateChange(session, Ovra::Sip::Dialogs::WaitForUpdate);
    EXPECT_EQ("Active", name(media->m_MediaState));
}

TEST_F(MediaSession, InviteSessionEndsInWaitUpdateOnlyByItsState) {
    // In WaitUpdate the closed signal is ignored, and only a state change to Cancelled or Finished
    // ends the media session.
    const struct {
        const char* name;
        bool byState;
        Ovra::Sip::Dialogs::SessionState state;
        const char* after;
    } cases[] = {
        {"closed", false, Ovra::Sip::Dialogs::Finished, "WaitUpdate"},
        {"Cancelled", true, Ovra::Sip::Dialogs::Cancelled, "End"},
        {"Finished", true, Ovra::Sip::Dialogs::Finished, "End"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an unused session. The one being replaced has no parts at this point, so
        // dropping the pointer is enough to free it.
        media = new MediaSessionPtr;
        media->m_MediaState = MediaState::WaitUpdate;
        std::vector<SmartPtr<PartDouble>> parts = addParts(1);
        if (c.byState)
            media->cbStateChange(SmartPtr<SessionPtr>(), c.state);
        else
            media->cbClosed(SmartPtr<SessionPtr>(), SmartPtr<MessagePtr>());
        EXPECT_EQ(c.after, name(media->m_MediaState));
        // The INVITE session's end closes the parts; End closes them again.
        EXPECT_EQ(std::string(c.after) == "End" ? 1u : 0u, parts[0]->take().size());
        // Needed after the "closed" row, whose part is still on the list. TearDown resets only the
        // last session, so this one would be left in a cycle with its part.
        media->Reset();
    }
    // In Begin closed changes nothing either; in any other state it ends.
    media = new MediaSessionPtr;
    media->cbClosed(SmartPtr<SessionPtr>(), SmartPtr<MessagePtr>());
    EXPECT_EQ("Begin", name(media->m_MediaState));
    // Outside Begin and WaitUpdate the closed signal does end the session. The part is closed
    // twice, first seen as Active and then as End, since the first close has changed its state by
    // the time the second arrives.
    media->m_MediaState = MediaState::WaitInitial;
    std::vector<SmartPtr<PartDouble>> parts = addParts(1);
    media->cbClosed(SmartPtr<SessionPtr>(), SmartPtr<MessagePtr>());
    EXPECT_EQ("End", name(media->m_MediaState));
    EXPECT_EQ((Calls{"handleClose(null)@Active", "handleClose(null)@End"}), parts[0]->take());
}

TEST_F(MediaSession, WalksRunOverACopyOfTheParts) {
    {
        SCOPED_TRACE("a part added inside _Commit");
        std::vector<SmartPtr<PartDouble>> parts = addParts(3);
        // Held here as well as in the session, so its record can be read whatever the session does
        // with its list.
        SmartPtr<PartDouble> added(new PartDouble);
        // The callback captures by reference and runs inside setState below, while added and media
        // are both still in scope.
        parts[0]->onCommit = [&] {
            added->Initialize(media);
            media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(added));
        };
        media->m_MediaState = MediaState::WaitForActive;
        media->setState(MediaState::Active);
        for (auto& part : parts) EXPECT_EQ(Calls{"handleCommit@Active"}, part->take());
        // The walk started with three parts. The fourth joins the list, which makes the count 4,
        // but gets no commit from the walk under way.
        EXPECT_TRUE(added->take().empty());
        EXPECT_EQ(4u, media->m_Parts.Count());
        EXPECT_EQ("Active", name(media->m_MediaState));
        // Frees the four parts and empties the list, so the next block starts with only its own
        // three.
        media->Reset();
    }
    {
        SCOPED_TRACE("the session closed inside _Commit");
        std::vector<SmartPtr<PartDouble>> parts = addParts(3);
        // Part 1 closes the session in the middle of the walk. Parts 0 and 1 have been committed
        // by then and are closed afterwards, while part 2 is closed before its turn and must not
        // be committed.
        parts[1]->onCommit = [&] { media->Close(); };
        media->m_MediaState = MediaState::WaitForActive;
        media->setState(MediaState::Active);
        EXPECT_EQ((Calls{"handleCommit@Active", "handleClose(null)@Active"}), parts[0]->take());
        EXPECT_EQ((Calls{"handleCommit@Active", "handleClose(null)@Active"}), parts[1]->take());
        // Reached, but closed by then.
        EXPECT_EQ((Calls{"handleClose(null)@Active"}), parts[2]->take());
        // When the interrupted walk returns, it must not put Active back over the End that was set
        // inside it.
        EXPECT_EQ("End", name(media->m_MediaState));
        EXPECT_EQ(0u, media->m_Parts.Count());
    }
}

TEST_F(MediaSession, NamesAndPartsOfEachKind) {
    // 8 stands for no named state. StateName has to answer with a fixed text for such a value.
    EXPECT_EQ("UNKNOWN", name(static_cast<MediaState>(8)));
    EXPECT_EQ("WaitUpdate", name(MediaState::WaitUpdate));
    SmartPtr<Ovra::Sip::Dialogs::ChatPtr> chat = media->createChat();
    // Asking again returns the same chat and leaves the count at 1, so callers may use
    // createChat() without checking for an existing one.
    EXPECT_EQ(chat.Raw(), media->createChat().Raw());
    EXPECT_EQ(1u, media->m_Parts.Count());
    EXPECT_EQ(media.Raw(), chat->m_MediaSession.Raw());
    SmartPtr<Ovra::Sip::Dialogs::CallPtr> call = media->createCall();
    EXPECT_EQ(2u, media->m_Parts.Count());
    EXPECT_EQ(call.Raw(), media->getCall().Raw());
    EXPECT_EQ(Ovra::Sip::Dialogs::CallState::sClosed, call->m_CallState);
    media->createFiletransfer();
    EXPECT_EQ(3u, media->m_Parts.Count());
    media->resetVotes();
    EXPECT_EQ(0, media->m_YesVotes + media->m_NoVotes);
}

TEST_F(MediaSession, EndedSessionGoesAwayWithItsParts) {
    media->createCall();
    media->createChat();
    media->m_MediaState = MediaState::Active;
    // Without an outside holder the parts keep the session alive...
    MediaSessionPtr* raw = media.Raw();
    // The raw pointer stays valid only because both parts still hold the session. Without them
    // this line would delete it.
    media = nullptr;
    spinFor(20);
    EXPECT_FALSE(log.contains("Media session deleted"));
    // ...until End breaks the cycle.
    {
        // A new counted pointer can be made from the raw one because the count lives in the object
        // itself.
        SmartPtr<MediaSessionPtr> held(raw);
        held->Close();
    }
    // The queued sessionClosed signal may still refer to the session, so deletion is waited for
    // and not expected at once.
    ASSERT_TRUE(spinUntil([&] { return log.contains("Media session deleted"); }, 1000));
    EXPECT_TRUE(log.contains("Dialogs::~CallPtr()"));
    // TearDown calls Reset() through media, so the pointer must not stay null.
    media = new MediaSessionPtr;
}

}  // namespace
