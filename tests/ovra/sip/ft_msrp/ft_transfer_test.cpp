// The file-transfer interfaces, the controller and the incoming transfer's
// own steps, driven by hand: a media session holding a file-transfer part
// that waits for the user, the part's signals and the MSRP message's.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;
using Ovra::Sip::Dialogs::FTPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Msrp::ControllerPtr;
using Ovra::Sip::Msrp::IncomingTransferPtr;
using Ovra::Test::LogCapture;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using IncomingMessage = Ovra::Msrp::Incoming::MessagePtr;

// A descriptor that tells when it goes.
class CountedDescriptor : public DescriptorPtr {
public:
    // The counter is borrowed, not owned: it has to outlive the descriptor, because the destructor
    // writes through the pointer.
    explicit CountedDescriptor(int* gone) : m_Gone(gone) {}
    // The override only compiles because the base destructor is virtual, so dropping the last
    // SmartPtr to the base type still ends up here.
    ~CountedDescriptor() override { ++*m_Gone; }

private:
    int* m_Gone;
};

// Only what the interface leaves pure.
class PlainIncoming : public Ovra::Filetransfers::IncomingTransferPtr {
public:
    void Accept() override {}
    void Reject() override {}
    void Abort() override {}
    void Ignore() override {}
    // Returns a reference to a member, so the result is good only as long as this object lives.
    const UriRef& getSender() const override { return m_Uri; }
    const UriHeaderList& assertedIds() const override { return m_Ids; }

private:
    UriRef m_Uri;
    UriHeaderList m_Ids;
};

// Fixed answers that satisfy the interface; only the inherited descriptor slot is exercised
// through this type.
class PlainOutgoing : public Ovra::Filetransfers::OutgoingTransferPtr {
public:
    int32_t displayError() override { return -1; }
    Bytes displayErrorText() override { return Bytes(); }
    bool Start(UriRef) override { return false; }
    bool Cancel() override { return false; }
};

TEST(FtInterfaces, NewDescriptorHoldsTheInitialValues) {
    SmartPtr<DescriptorPtr> d(new DescriptorPtr);
    EXPECT_EQ(d->direction, 0);
    EXPECT_TRUE(d->name.isNull());
    EXPECT_TRUE(d->type.isNull());
    EXPECT_TRUE(d->id.isNull());
    EXPECT_TRUE(d->hash.isNull());
    EXPECT_TRUE(d->disposition.isNull());
    EXPECT_FALSE(d->render);
    EXPECT_FALSE(d->userFlag);
    // No real length is negative, so an unset size can be told from an empty file of 0 bytes.
    EXPECT_EQ(d->size, -1);
}

// Both transfer kinds keep one descriptor and let the previous one go.
template <class T>
void checkDescriptorSlot() {
    SmartPtr<T> t(new T);
    EXPECT_TRUE(t->getDescriptor().isNull());
    int gone = 0;
    SmartPtr<DescriptorPtr> first(new CountedDescriptor(&gone));
    t->setDescriptor(first);
    // Leaves the slot as the only owner. With this reference still held, the count would stay 0
    // after the replacement and the check for 1 could not pass.
    first = nullptr;
    EXPECT_EQ(gone, 0);
    SmartPtr<DescriptorPtr> second(new DescriptorPtr);
    t->setDescriptor(second);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(t->getDescriptor().Raw(), second.Raw());
}

TEST(FtInterfaces, TransfersHoldOneDescriptorAtATime) {
    checkDescriptorSlot<PlainIncoming>();
    checkDescriptorSlot<PlainOutgoing>();
    // The concrete SIP transfer goes through the same check, which also shows that it can be built
    // and can hold a descriptor without a controller, session or part.
    checkDescriptorSlot<IncomingTransferPtr>();
}

TEST(FtController, StoredValuesAreIndependentSixtyFourBitValues) {
    SmartPtr<ControllerPtr> c(new ControllerPtr);
    EXPECT_EQ(c->firstValue(), 0);
    EXPECT_EQ(c->secondValue(), 0);
    EXPECT_EQ(c->thirdValue(), 0);
    // Both ends of the range, the values around zero, and one with a bit above the low 32: cut to
    // 32 bits, 2^40 would read back as 0.
    const int64_t values[] = {INT64_MIN, -1, 0, 1, int64_t(1) << 40, INT64_MAX};
    for (int64_t v : values) {
        SCOPED_TRACE(v);
        c->setFirstValue(v);
        // Each round stores three different values, so two accessors sharing a field would show.
        // For v = 0 they are 0, -1 and 21845.
        c->setSecondValue(~v);
        c->setThirdValue(v ^ 0x5555);
        EXPECT_EQ(c->firstValue(), v);
        EXPECT_EQ(c->secondValue(), ~v);
        EXPECT_EQ(c->thirdValue(), v ^ 0x5555);
    }
    // The settings are the type's own whatever the values.
    EXPECT_EQ(c->m_Settings.defaultChunkSize, 2048);
    EXPECT_EQ(c->m_Settings.maxChunkSize, 0);
    EXPECT_EQ(c->m_Settings.connectionPolicy, Ovra::Msrp::ConnectionSettings::UseSdpC);
}

TEST(FtController, InitializeWithoutStacksReportsEachAndStaysQuiet) {
    // Declared first so that it is destroyed last, after the controller and the log capture.
    Ovra::Test::EventsEnvironment environment;
    LogCapture log;
    SmartPtr<ControllerPtr> c(new ControllerPtr);
    // Missing stacks do not make the call return false. Both pairs of log lines are expected, so
    // the check of the second stack must still run after the first one has failed.
    EXPECT_TRUE(c->Initialize(nullptr, nullptr));
    EXPECT_TRUE(log.contains("!ss.isNull()"));
    EXPECT_TRUE(log.contains("BUG sipstack is 0"));
    EXPECT_TRUE(log.contains("!ms.isNull()"));
    EXPECT_TRUE(log.contains("BUG msrpstack is 0"));
}

// A media session whose file-transfer part asks the user about a file.
struct Offer {
    explicit Offer(const char* type, MediaPartState state = MediaPartState::WaitingForFeedback) {
        session = new MediaSessionPtr;
        part = session->createFiletransfer();
        // The part's own state stays sBegin: its operations do nothing, and
        // the test plays its signals.
        part->m_State = state;
        // The part and this struct share one descriptor, and the transfer later points at the same
        // object. A test can therefore change the size through the offer even after it was
        // announced.
        descriptor = new DescriptorPtr;
        descriptor->name = Bytes("holiday photo.jpg");
        // A null type leaves the field as the descriptor's constructor set it, which lets a test
        // offer a file with no content type at all.
        if (type) descriptor->type = Bytes(type);
        descriptor->id = Bytes("ft-1234");
        // Larger than 32 bits can hold: truncated, it would be logged as 705032704 instead of
        // 5000000000.
        descriptor->size = 5000000000LL;
        descriptor->hash = Bytes("0123456789abcdef0123456789abcdef01234567");
        part->m_Descriptor = descriptor;
        invite = new Ovra::Sip::RequestPtr;
        for (const char* id : {"<sip:bob@example.test>", "<tel:+15550100>"})
            invite->getPAssertedIdentities().Append(Ovra::Sip::parseUriHeader(Bytes(id)));
        sender = Ovra::Sip::parseUri(Bytes("sip:bob@example.test"));
    }
    ~Offer() {
        // Runs on every way out of the scope, including the early return of a failed ASSERT.
        if (!session.isNull()) session->Close();
    }

    SmartPtr<MediaSessionPtr> session;
    SmartPtr<FTPtr> part;
    SmartPtr<DescriptorPtr> descriptor;
    SmartPtr<Ovra::Sip::RequestPtr> invite;
    SmartPtr<Ovra::Sip::UriPtr> sender;
};

class FtControllerOffers : public ::testing::Test {
public:
    void SetUp() override {
        controller = new ControllerPtr;
        // Listening starts before any offer is made, so no announcement can slip by unheard.
        heard.watch(*controller.Raw());
    }
    void offer(Offer& o) {
        // Calls the handler directly with the session, sender and request. The controller of this
        // fixture is never initialized with stacks, so this is the only way offers reach it.
        controller->cbIncomingMedia(o.session, o.sender, o.invite, Bytes());
    }
    // Counts both kinds of announcement, so 0 means that neither signal was raised.
    size_t announced() const { return heard.transfers.size() + heard.mmsTransfers.size(); }

    // Members go in reverse order of declaration: the listener and the controller are gone before
    // the event environment they work in.
    Ovra::Test::EventsEnvironment environment;
    LogCapture log;
    SmartPtr<ControllerPtr> controller;
    FtTest::TransferHeard heard;
};

TEST_F(FtControllerOffers, OfferIsLoggedBoundAndAnnouncedOnceLater) {
    Offer o("image/jpeg");
    offer(o);
    const std::vector<std::string> lines = {
        "Name:         holiday photo.jpg", "Content-Type: image/jpeg", "ID:           ft-1234",
        "Size:         5000000000", "SHA-1:        0123456789abcdef0123456789abcdef01234567",
        "IncomingTransfer state 0 to 1",
        "Waiting for filetransfer to be accepted or rejected by user"};
    // Exactly once: a missing line and a repeated one both fail.
    for (const std::string& line : lines) EXPECT_EQ(log.count(line), 1u) << line;
    // Queued: nothing yet.
    EXPECT_EQ(announced(), 0u);
    // Runs the event loop so that the queued announcement is delivered; without it the list would
    // still be empty.
    spinFor(20);
    ASSERT_EQ(heard.transfers.size(), 1u);
    EXPECT_TRUE(heard.mmsTransfers.empty());

    // The signal carries the interface type, and the cast reaches the concrete transfer that the
    // controller made. The raw pointer stays valid because the list entry holds a reference.
    auto* t = static_cast<IncomingTransferPtr*>(heard.transfers[0].Raw());
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Offered);
    EXPECT_EQ(t->getDescriptor().Raw(), o.descriptor.Raw());
    EXPECT_EQ(t->getSender().Raw(), o.sender.Raw());
    // Two identities in the order of the invite: the sip one first, then the tel one.
    ASSERT_EQ(t->assertedIds().Count(), 2u);
    EXPECT_EQ(t->assertedIds()[0]->getUri()->Prefix(), "sip");
    EXPECT_EQ(t->assertedIds()[1]->getUri()->Prefix(), "tel");
    // Compares addresses, not contents: the transfer must refer to the very part, session and
    // controller of this offer.
    EXPECT_EQ(t->m_Part.Raw(), o.part.Raw());
    EXPECT_EQ(t->m_Session.Raw(), o.session.Raw());
    EXPECT_EQ(t->m_Controller.Raw(), controller.Raw());
    // The part got the controller's settings.
    EXPECT_EQ(o.part->m_Settings.connectionPolicy, Ovra::Msrp::ConnectionSettings::UseSdpC);
}

TEST_F(FtControllerOffers, OnlyTheExactMmsTypeGoesApart) {
    struct Case {
        const char* type;
        bool mms;
    };
    // The match is on the whole string and on case. "mms/list2" would catch a comparison that
    // stops at the end of the expected text, "mms/lis" one that stops at the end of the offered
    // type. A missing or empty type counts as an ordinary file.
    const Case cases[] = {{"mms/list", true},   {"MMS/list", false}, {"mms/List", false},
                          {"mms/list2", false}, {"mms/lis", false},  {nullptr, false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(none)");
        // The listener belongs to the fixture and keeps adding up. Without clearing, the first
        // case's MMS transfer would still be counted in the second, which expects 0.
        heard.transfers.clear();
        heard.mmsTransfers.clear();
        Offer o(c.type);
        offer(o);
        spinFor(10);
        EXPECT_EQ(heard.mmsTransfers.size(), c.mms ? 1u : 0u);
        EXPECT_EQ(heard.transfers.size(), c.mms ? 0u : 1u);
    }
}

TEST_F(FtControllerOffers, TwoOffersGiveTwoTransfers) {
    Offer a("text/plain"), b("text/plain");
    offer(a);
    offer(b);
    spinFor(20);
    ASSERT_EQ(heard.transfers.size(), 2u);
    EXPECT_NE(heard.transfers[0].Raw(), heard.transfers[1].Raw());
}

TEST_F(FtControllerOffers, SessionsWithoutAWaitingPartAreIgnored) {
    // No file-transfer part at all.
    SmartPtr<MediaSessionPtr> bare(new MediaSessionPtr);
    // A chat part in the waiting state: the state alone is not enough, the part must also be a
    // file transfer.
    bare->createChat()->m_State = MediaPartState::WaitingForFeedback;
    controller->cbIncomingMedia(bare, nullptr, nullptr, Bytes());
    bare->Close();
    for (MediaPartState state : {MediaPartState::Active, MediaPartState::Deciding,
                                 MediaPartState::Updating, MediaPartState::Pending,
                                 MediaPartState::End}) {
        Offer o("text/plain", state);
        offer(o);
    }
    // One run of the loop covers all the offers above, since an announcement queued by any of them
    // would be delivered here.
    spinFor(20);
    EXPECT_EQ(announced(), 0u);
    // The log is checked as well as the signals: for these sessions the handler must stop before
    // it prints the file's details or moves a transfer out of its first state.
    EXPECT_FALSE(log.contains("IncomingTransfer state"));
    EXPECT_FALSE(log.contains("Name:"));
}

TEST_F(FtControllerOffers, WaitingPartWithoutDescriptorIsReportedNotAnnounced) {
    Offer o("text/plain");
    // Clears only the part's reference; the offer still holds the descriptor. The handler is
    // expected to log the failed check and leave before the line about waiting for the user.
    o.part->m_Descriptor = nullptr;
    offer(o);
    spinFor(20);
    EXPECT_EQ(announced(), 0u);
    EXPECT_TRUE(log.contains("!d.isNull()"));
    EXPECT_TRUE(log.contains("BUG"));
    EXPECT_FALSE(log.contains("Waiting for filetransfer"));
}

// One announced transfer, its signals heard.
class FtIncoming : public FtControllerOffers {
public:
    void SetUp() override {
        // Must come first: it creates the controller that the offer is handed to.
        FtControllerOffers::SetUp();
        offer(o);
        // The announcement is queued, so it has to be waited for. A fatal failure in SetUp keeps
        // the test body from running with a null transfer.
        ASSERT_TRUE(spinUntil([&] { return !heard.transfers.empty(); }, 1000));
        t = static_cast<IncomingTransferPtr*>(heard.transfers[0].Raw());
        heard.watch(*t);
        // Drops the lines of the offer itself, such as the change from state 0 to 1, so that a
        // test sees only what it causes.
        log.clear();
    }
    void TearDown() override {
        // Cleared together with the list, whose entry is the reference this raw pointer relies on.
        t = nullptr;
        heard.transfers.clear();
    }
    void open() {
        // Works only from Offered. Accept leads to Accepting, and the part's opened signal then
        // leads to Open; neither step alone is enough.
        t->Accept();
        o.part->sigOpened(o.part, Ovra::Events::CallDirect);
        ASSERT_EQ(t->getState(), IncomingTransferPtr::Open);
    }
    SmartPtr<IncomingMessage> arrive() {
        SmartPtr<IncomingMessage> m(new IncomingMessage);
        // CallDirect runs the handlers before the call returns, so the transfer has already taken
        // or refused the message when the test gets it back.
        o.part->sigIncomingMessage(o.part, m, Ovra::Events::CallDirect);
        return m;
    }
    void closePart() { o.part->sigClosed(o.part, Ovra::Events::CallDirect); }

    // As a member of the derived fixture it is destroyed, and its session closed, while the
    // controller and the environment still exist.
    Offer o{"application/octet-stream"};
    IncomingTransferPtr* t = nullptr;
};

TEST_F(FtIncoming, AcceptOpensAndDataProgressAndCompletionFollow) {
    t->Accept();
    EXPECT_TRUE(log.contains("IncomingTransfer state 1 to 2"));
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Accepting);
    o.part->sigOpened(o.part, Ovra::Events::CallDirect);
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Open);
    EXPECT_TRUE(log.contains("IncomingTransfer state 2 to 5"));

    // The whole file, in two pieces.
    o.descriptor->size = 5;
    // The message has to arrive after the opening, since one that comes earlier is not followed.
    SmartPtr<IncomingMessage> m = arrive();
    // Positions count from 1: "abc" fills 1 to 3, so the next piece starts at 4 and "de" ends at
    // 5, the size set above.
    m->sigDataReceived(1, Bytes("abc"), Ovra::Events::CallDirect);
    m->sigDataReceived(4, Bytes("de"), Ovra::Events::CallDirect);
    m->sigProgress(m, 50, Ovra::Events::CallDirect);
    m->sigProgress(m, 100, Ovra::Events::CallDirect);
    // Completion is decided here, when the message reports success with all 5 bytes in.
    m->sigSuccess(m, Ovra::Events::CallDirect);
    // Every signal of the transfer is queued.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(heard.pieces.empty());
    spinFor(20);
    // Delivered in the order they were raised, with a single completion although progress had also
    // reached 100.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"opened", "completed"}));
    ASSERT_EQ(heard.pieces.size(), 2u);
    EXPECT_EQ(heard.pieces[0].position, 1);
    EXPECT_EQ(heard.pieces[0].data, "abc");
    EXPECT_EQ(heard.pieces[1].position, 4);
    EXPECT_EQ(heard.pieces[1].data, "de");
    EXPECT_EQ(heard.percents, (std::vector<int>{50, 100}));
    EXPECT_EQ(heard.nonZeroProgressValues, 0);
    // Completed stays open: the end of the session afterwards is a failure.
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Open);
    // The session and the part both report the end, but only one failure may come of it: the first
    // signal closes the transfer and the second finds it closed.
    o.session->sessionClosed(o.session, Ovra::Events::CallDirect);
    closePart();
    spinFor(20);
    EXPECT_EQ(heard.count("failed"), 1);
    EXPECT_EQ(heard.errors, (std::vector<int>{0}));
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Closed);
}

TEST_F(FtIncoming, APiecePastTwoGibGoesOnAtItsPlace) {
    open();
    SmartPtr<IncomingMessage> m = arrive();
    // 2147483648, one more than a signed 32-bit integer can hold, and still inside the 5000000000
    // bytes offered. A position narrowed on the way would not come back equal.
    const int64_t big = int64_t(INT32_MAX) + 1;
    m->sigDataReceived(big, Bytes("de"), Ovra::Events::CallDirect);
    spinFor(20);
    // The piece is handed on although nothing before it has arrived; the application places it by
    // its position.
    ASSERT_EQ(heard.pieces.size(), 1u);
    EXPECT_EQ(heard.pieces[0].position, big);
    EXPECT_EQ(heard.pieces[0].data, "de");
}

TEST_F(FtIncoming, OnlyTheFirstMessageInOpenIsFollowed) {
    t->Accept();
    // Not yet open: not connected.
    SmartPtr<IncomingMessage> early = arrive();
    // Opening does not pick up the message that came before it, so the data raised on it next goes
    // nowhere.
    o.part->sigOpened(o.part, Ovra::Events::CallDirect);
    early->sigDataReceived(1, Bytes("early"), Ovra::Events::CallDirect);
    EXPECT_TRUE(t->m_Message.isNull());

    SmartPtr<IncomingMessage> first = arrive();
    // The second message is logged and otherwise left alone; the first stays the one the transfer
    // holds.
    SmartPtr<IncomingMessage> second = arrive();
    EXPECT_EQ(log.count("Only expect one message!"), 1u);
    EXPECT_EQ(t->m_Message.Raw(), first.Raw());
    second->sigDataReceived(1, Bytes("second"), Ovra::Events::CallDirect);
    // Were the second message connected, its failure would be reported as the transfer's own.
    second->sigFailure(second, Ovra::Events::CallDirect);
    first->sigDataReceived(1, Bytes("first"), Ovra::Events::CallDirect);
    spinFor(20);
    ASSERT_EQ(heard.pieces.size(), 1u);
    EXPECT_EQ(heard.pieces[0].data, "first");
    EXPECT_EQ(heard.count("failed"), 0);

    // A failure of the message keeps the state.
    first->sigFailure(first, Ovra::Events::CallDirect);
    spinFor(20);
    EXPECT_EQ(heard.errors, (std::vector<int>{0}));
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Open);
}

TEST_F(FtIncoming, CloseWhileAcceptingFailsOnceWithoutOpening) {
    t->Accept();
    // The first close ends the transfer. The session's close and the late opening that follow find
    // it in Closed and must neither report a second failure nor open it again.
    closePart();
    o.session->sessionClosed(o.session, Ovra::Events::CallDirect);
    o.part->sigOpened(o.part, Ovra::Events::CallDirect);
    spinFor(20);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(heard.errors, (std::vector<int>{0}));
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Closed);
}

TEST_F(FtIncoming, CloseWhileOfferedFails) {
    // The user has not decided yet, but the application is still told that the file it was offered
    // is gone.
    closePart();
    spinFor(20);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(t->getState(), IncomingTransferPtr::Closed);
}

TEST_F(FtIncoming, DecisionsOnlyInOffered) {
    struct Case {
        const char* name;
        // A member pointer lets one loop run each decision and then try all three again on the
        // result.
        void (IncomingTransferPtr::*decide)();
        IncomingTransferPtr::State after;
    };
    const Case cases[] = {{"Reject", &IncomingTransferPtr::Reject, IncomingTransferPtr::Closed},
                          {"Ignore", &IncomingTransferPtr::Ignore, IncomingTransferPtr::Closed},
                          {"Accept", &IncomingTransferPtr::Accept, IncomingTransferPtr::Accepting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly to put the same transfer back at the start, as no operation leads back
        // to Offered here.
        t->m_State = IncomingTransferPtr::Offered;
        (t->*c.decide)();
        EXPECT_EQ(t->getState(), c.after);
        // A second decision, or any other, changes nothing.
        log.clear();
        // After Reject, for example, Accept must not move Closed on to Accepting. The log check
        // below also rules out a change that is made and then undone.
        for (const Case& again : cases) (t->*again.decide)();
        EXPECT_EQ(t->getState(), c.after);
        EXPECT_FALSE(log.contains("IncomingTransfer state"));
    }
    // A close after a refusal is ours: nothing is reported.
    t->m_State = IncomingTransferPtr::Offered;
    // The same close from Offered without a refusal is reported as a failure; having refused first
    // is what silences it.
    t->Reject();
    closePart();
    spinFor(20);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(FtIncoming, AbortEndsIdleAndTheFollowingCloseIsSilent) {
    for (IncomingTransferPtr::State from :
         {IncomingTransferPtr::Offered, IncomingTransferPtr::Accepting, IncomingTransferPtr::Open}) {
        SCOPED_TRACE(static_cast<int>(from));
        // Sets only the state, without the steps that normally lead there, so Open here has no
        // message behind it.
        t->m_State = from;
        log.clear();
        t->Abort();
        EXPECT_EQ(t->getState(), IncomingTransferPtr::Idle);
        // The number is the state's own value, so the round from Open expects "5 to 6". Abort
        // passes through state 6 and is back in Idle before it returns.
        EXPECT_TRUE(log.contains("IncomingTransfer state " + std::to_string(from) + " to 6"));
        EXPECT_TRUE(log.contains("IncomingTransfer state 6 to 0"));
        // Both closing signals reach a transfer that is already Idle, where they must not count as
        // a failure.
        closePart();
        o.session->sessionClosed(o.session, Ovra::Events::CallDirect);
        // Idle and Closed take no Abort.
        log.clear();
        t->Abort();
        t->m_State = IncomingTransferPtr::Closed;
        t->Abort();
        EXPECT_FALSE(log.contains("IncomingTransfer state"));
    }
    // Signals are queued, so one run at the end would bring out a failure from any of the three
    // rounds.
    spinFor(20);
    EXPECT_TRUE(heard.events.empty());
}

// A 30-byte file whose chunks arrive in various orders: it completes only
// with every byte in, a piece over bytes already held must repeat them, and
// nothing past the size goes on to the application.
TEST_F(FtIncoming, TheFileCompletesOnlyWithEveryByteInAgreement) {
    // 26 letters and 4 digits give the 30 bytes; no byte occurs twice, so a misplaced one always
    // shows.
    const std::string file = "abcdefghijklmnopqrstuvwxyz0123";
    struct Piece {
        int64_t first;
        std::string bytes;
    };
    // Turns an inclusive range counted from 1 into a piece: of(11, 20) takes 10 characters from
    // index 10, "klmnopqrst", and is sent at position 11.
    auto of = [&](int64_t first, int64_t last) {
        return Piece{first, file.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1))};
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        bool completed;
        // The order is that of arrival, not of the file: with 21 to 30 sent first, the expected
        // text begins with "uvwxyz0123".
        std::string delivered;  // the bytes handed on, in order
    };
    // Distinct bytes count, not received ones: 1-10, 11-20 and 11-20 again add up to 30 but cover
    // 20, so the file fails. Of a matching resend only the new part goes on: with 1 to 20 held,
    // 5-25 delivers just 21-25. A piece that disagrees with held bytes or runs past the size is
    // dropped whole, even its good bytes, and nothing sent after it is delivered.
    const Case cases[] = {
        {"in order", {of(1, 10), of(11, 20), of(21, 30)}, true, file},
        {"out of order", {of(21, 30), of(1, 10), of(11, 20)}, true,
         file.substr(20) + file.substr(0, 20)},
        {"a gap of 10 bytes", {of(1, 10), of(21, 30)}, false, file.substr(0, 10) + file.substr(20)},
        {"an overlap carrying other bytes", {of(1, 20), {11, "XXXXXXXXXX" + file.substr(20)}}, false,
         file.substr(0, 20)},
        {"only the last 10 bytes", {of(21, 30)}, false, file.substr(20)},
        {"a short final chunk", {of(1, 10), of(11, 25)}, false, file.substr(0, 25)},
        {"bytes past the size", {of(1, 10), of(11, 20), {21, file.substr(20) + "extra"}}, false,
         file.substr(0, 20)},
        {"the same chunk twice", {of(1, 10), of(1, 10), of(11, 20), of(21, 30)}, true, file},
        {"the same chunk twice at the end", {of(1, 10), of(11, 20), of(11, 20)}, false,
         file.substr(0, 20)},
        {"a resend spanning held pieces", {of(1, 10), of(21, 30), of(1, 30)}, true,
         file.substr(0, 10) + file.substr(20) + file.substr(10, 10)},
        {"a resend in new chunks", {of(1, 10), of(6, 15), of(16, 30)}, true, file},
        {"a resend in new chunks carrying other bytes", {of(1, 10), {6, "fghiX" + file.substr(10, 5)}, of(11, 30)},
         false, file.substr(0, 10)},
        {"a resend inside a held piece", {of(1, 20), of(5, 8), of(21, 30)}, true, file},
        {"a resend over the edges of two held pieces", {of(1, 10), of(11, 20), of(5, 25), of(26, 30)}, true, file},
        {"nothing", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer offered("application/octet-stream");
        // Replaces the offer's large default before the offer is made, so that 30 bytes make the
        // file whole.
        offered.descriptor->size = static_cast<int64_t>(file.size());
        offer(offered);
        // The fixture's own transfer is already in the list, so the new one is the second and
        // stands at the back.
        ASSERT_TRUE(spinUntil([&] { return heard.transfers.size() >= 2; }, 1000));
        // A counted reference, needed because the list entry is removed before the final Abort.
        SmartPtr<IncomingTransferPtr> transfer(static_cast<IncomingTransferPtr*>(heard.transfers.back().Raw()));
        // A fresh listener for each case keeps its pieces and events apart from those of the other
        // rounds.
        FtTest::TransferHeard outcome;
        outcome.watch(*transfer.Raw());
        transfer->Accept();
        offered.part->sigOpened(offered.part, Ovra::Events::CallDirect);
        SmartPtr<IncomingMessage> m(new IncomingMessage);
        offered.part->sigIncomingMessage(offered.part, m, Ovra::Events::CallDirect);
        for (const Piece& piece : c.pieces)
            m->sigDataReceived(piece.first, Bytes(piece.bytes.data(), static_cast<int>(piece.bytes.size())),
                               Ovra::Events::CallDirect);
        // Raised in every case, even with bytes missing: the message's success alone does not
        // complete the file, the bytes held decide.
        m->sigSuccess(m, Ovra::Events::CallDirect);
        spinFor(20);

        std::string delivered;
        for (const FtTest::TransferHeard::Piece& piece : outcome.pieces) {
            // The last byte sits at position + length - 1: a piece of 10 at 21 ends at 30, which
            // is just allowed.
            EXPECT_LE(piece.position + static_cast<int64_t>(piece.data.Length()) - 1,
                      static_cast<int64_t>(file.size()));
            // Checks each piece against the file at its stated position; the joined text compared
            // below would not reveal a wrong position.
            EXPECT_EQ(file.substr(static_cast<size_t>(piece.position - 1), piece.data.Length()),
                      std::string(piece.data.Ptr(), piece.data.Length()));
            delivered += std::string(piece.data.Ptr(), piece.data.Length());
        }
        EXPECT_EQ(c.delivered, delivered);
        // Exactly one ending follows the opening, also where a bad piece and the later success
        // could each have ended the transfer.
        EXPECT_EQ(outcome.events, (std::vector<std::string>{"opened", c.completed ? "completed" : "failed"}));
        // A failed file closes its media line; the close is not heard again.
        EXPECT_EQ(transfer->getState(),
                  c.completed ? IncomingTransferPtr::Open : IncomingTransferPtr::Closed);
        // Brings the list back to the fixture's one transfer, so that the wait for two works again
        // in the next round.
        heard.transfers.pop_back();
        // Ends a completed transfer, which is still Open; on a failed one, already Closed, it does
        // nothing.
        transfer->Abort();
    }
}

}  // namespace
