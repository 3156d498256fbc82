// The outgoing transfer's own steps, driven by hand: the controller's
// creation, the file source between the MSRP layer and the application's
// slot, and the transfer's answers to its part's and message's signals
// played by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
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
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Msrp::ControllerPtr;
using Ovra::Sip::Msrp::FileSource;
using Ovra::Sip::Msrp::OutgoingTransferPtr;
using Ovra::Test::LogCapture;
using OutgoingMessage = Ovra::Msrp::Outgoing::MessagePtr;
using TestSupport::spinFor;

// A transfer that tells when it goes.
class CountedTransfer : public OutgoingTransferPtr {
public:
    // The counter belongs to the test and has to outlive the transfer, since the destructor writes
    // to it.
    explicit CountedTransfer(int* gone) : m_Gone(gone) {}
    ~CountedTransfer() override { ++*m_Gone; }

private:
    int* m_Gone;
};

// Each call makes a new descriptor, so transfers in one test do not share a size or name.
SmartPtr<DescriptorPtr> descriptor(int64_t size) {
    SmartPtr<DescriptorPtr> d(new DescriptorPtr);
    d->name = Bytes("report.pdf");
    d->type = Bytes("application/pdf");
    d->size = size;
    return d;
}

std::string text(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

// Members are destroyed in reverse order, so the listener goes first, then the log capture, and
// the event environment last. What a derived fixture adds goes before all three.
class FtOutgoing : public ::testing::Test {
protected:
    Ovra::Test::EventsEnvironment environment;
    LogCapture log;
    FtTest::OutgoingHeard heard;
};

TEST_F(FtOutgoing, TheControllerCreatesIdleTransfersBoundToIt) {
    SmartPtr<ControllerPtr> c(new ControllerPtr);
    using Create = ControllerPtr::OutgoingRef (ControllerPtr::*)();
    std::vector<ControllerPtr::OutgoingRef> made;
    // The two creators have the same signature, so one loop holds both to the same starting state.
    for (Create create : {static_cast<Create>(&ControllerPtr::createOutgoingTransfer),
                          static_cast<Create>(&ControllerPtr::createOutgoingMmsTransfer)}) {
        ControllerPtr::OutgoingRef t = ((*c.Raw()).*create)();
        ASSERT_FALSE(t.isNull());
        // The controller hands out the interface; the state and the context can be reached on the
        // concrete class alone.
        auto* outgoing = dynamic_cast<OutgoingTransferPtr*>(t.Raw());
        ASSERT_NE(nullptr, outgoing);
        EXPECT_EQ(OutgoingTransferPtr::Idle, outgoing->getState());
        EXPECT_EQ(c.Raw(), outgoing->m_Context.Raw());
        EXPECT_TRUE(t->getDescriptor().isNull());
        EXPECT_EQ(0, t->displayError());
        EXPECT_TRUE(t->displayErrorText().isEmpty());
        // An idle transfer has nothing to cancel, so the call reports false.
        EXPECT_FALSE(t->Cancel());
        heard.watch(*t.Raw());
        // Keeping the first transfer alive matters for the comparison below: once freed, its
        // address could be given to the second one.
        made.push_back(t);
    }
    EXPECT_NE(made[0].Raw(), made[1].Raw());
    // Signals are delivered through the event loop, so it has to run before an empty list of
    // events proves anything.
    spinFor(20);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(log.contains("OutgoingTransfer state"));
}

TEST_F(FtOutgoing, StartWithoutControllerOrStacksIsReportedAndRefused) {
    // Made directly and not by a controller, this transfer has no context, which is the first
    // thing Start needs.
    SmartPtr<OutgoingTransferPtr> alone(new OutgoingTransferPtr);
    alone->setDescriptor(descriptor(10));
    EXPECT_FALSE(alone->Start(nullptr));
    EXPECT_TRUE(log.contains("!m_Context.isNull()"));

    // This controller has neither a SIP nor an MSRP stack. Both complaints must be logged, so the
    // first one missing must not hide the second.
    SmartPtr<ControllerPtr> c(new ControllerPtr);
    ControllerPtr::OutgoingRef t = c->createOutgoingTransfer();
    t->setDescriptor(descriptor(10));
    EXPECT_FALSE(t->Start(nullptr));
    EXPECT_TRUE(log.contains("!m_Context->Sipstack().isNull()"));
    EXPECT_TRUE(log.contains("!m_Context->Msrpstack().isNull()"));
    // A refused start has to leave the state untouched, so that no state change is logged either.
    EXPECT_EQ(OutgoingTransferPtr::Idle, static_cast<OutgoingTransferPtr*>(t.Raw())->getState());
    EXPECT_FALSE(log.contains("OutgoingTransfer state"));
}

// The source asks for what the MSRP layer wants, from where the application
// got to, and never hands on more than asked or past the end.
TEST_F(FtOutgoing, TheFileSourceAsksFromTheOffsetReachedAndKeepsToTheFile) {
    // One run of the source: where it starts, how the slot behaves, and the offsets asked for and
    // piece lengths handed on that must follow.
    struct Case {
        const char* name;
        int64_t size;
        int64_t startAt;
        int extra;    // bytes the slot adds beyond what was asked
        bool half;
        std::vector<int64_t> offsets;
        std::vector<size_t> given;
    };
    // Widened before the shift, which would overflow a 32-bit int. An offset cut to 32 bits would
    // wrap from this value to 0.
    const int64_t four = int64_t(1) << 32;
    // A file of 5000 bytes read in steps of 2048 leaves 904 for the third piece. With half answers
    // the source moves on by what it got, 1024, and not by what it asked. In the last row 3000
    // bytes remain from the start, given as 2048 and 952.
    const Case cases[] = {
        {"whole", 5000, 0, 0, false, {0, 2048, 4096}, {2048, 2048, 904}},
        {"half each time", 5000, 0, 0, true, {0, 1024, 2048}, {1024, 1024, 1024}},
        {"too much", 5000, 0, 100, false, {0, 2048, 4096}, {2048, 2048, 904}},
        {"beyond four gibibytes", four + 3000, four, 0, false, {four, four + 2048}, {2048, 952}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<OutgoingTransferPtr> t(new OutgoingTransferPtr);
        t->setDescriptor(descriptor(c.size));
        FtTest::OutgoingHeard app;
        app.half = c.half;
        const int extra = c.extra;
        // With an extra of 100 the slot answers a request for 2048 with 2148 bytes, and the source
        // has to cut the surplus off.
        app.read = [extra](int64_t offset, int64_t length) {
            return FtTest::patternBytes(offset, length + extra);
        };
        app.watch(*t.Raw());
        SmartPtr<FileSource> source(new FileSource(t.Raw()));
        // Set directly, so the last row need not read four gibibytes to get past the 32-bit range.
        source->offset = c.startAt;
        EXPECT_EQ(c.size, source->Size());
        std::vector<size_t> given;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            // Taken before getData, which moves the offset on. The pattern depends on the
            // position, so a piece from the wrong place would not match.
            const int64_t at = source->Offset();
            const Bytes piece = source->getData(2048);
            given.push_back(piece.Length());
            EXPECT_EQ(FtTest::patternBytes(at, static_cast<int64_t>(piece.Length())), text(piece));
        }
        EXPECT_EQ(c.given, given);
        ASSERT_EQ(c.offsets.size(), app.requests.size());
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(c.offsets[i], app.requests[i].offset) << i;
            // The request stays at 2048 even when 904 bytes are left; the cut is made on what is
            // handed on, not on what is asked.
            EXPECT_EQ(2048, app.requests[i].length) << i;
        }
        // The half answers stop at 3072 of 5000 bytes, so that row does not reach the end.
        if (!c.half) {
            // At the end: nothing is asked any more.
            EXPECT_EQ(0, source->dataRemaining());
            EXPECT_TRUE(source->getData(2048).isEmpty());
            // The count is unchanged, which shows that the empty piece came from the source itself
            // without asking the application.
            EXPECT_EQ(c.offsets.size(), app.requests.size());
        }
    }
}

TEST_F(FtOutgoing, TheFileSourceHoldsItsTransfer) {
    int gone = 0;
    SmartPtr<OutgoingTransferPtr> t(new CountedTransfer(&gone));
    SmartPtr<FileSource> source(new FileSource(t.Raw()));
    // The test gives up its own reference, so from here the source alone keeps the transfer alive.
    t = nullptr;
    EXPECT_EQ(0, gone);
    source = nullptr;
    EXPECT_EQ(1, gone);
}

// A transfer as Start leaves it, with a session and part of the test's own
// whose signals the test plays.
class FtOutgoingPlayed : public FtOutgoing {
protected:
    // Builds by hand what a start would leave behind, since a real one needs the two stacks. The
    // listener is attached before the state moves to Inviting, so nothing from then on is missed.
    void SetUp() override {
        controller = new ControllerPtr;
        ControllerPtr::OutgoingRef made = controller->createOutgoingTransfer();
        t = static_cast<OutgoingTransferPtr*>(made.Raw());
        t->setDescriptor(descriptor(100000));
        heard.watch(*t.Raw());
        bind();
        t->setState(OutgoingTransferPtr::Inviting);
    }
    void TearDown() override {
        // A test may call bind several times, so every session made is closed and not just the
        // latest.
        for (const SmartPtr<MediaSessionPtr>& s : sessions) s->Close();
    }
    // A new session and part, connected as Start connects them.
    void bind() {
        // Replaces the current session and part but takes down no earlier connection, so it is up
        // to the transfer to tell an old part's signals from the current one's.
        session = new MediaSessionPtr;
        sessions.push_back(session);
        part = session->createFiletransfer();
        t->m_Session = session;
        t->m_Part = part;
        Ovra::Events::Connect(session->sessionClosed, t.Raw(), &OutgoingTransferPtr::onSessionClosed);
        Ovra::Events::Connect(part->sigOpened, t.Raw(), &OutgoingTransferPtr::cbOpened);
        Ovra::Events::Connect(part->sigClosed, t.Raw(), &OutgoingTransferPtr::cbClosed);
    }
    // The error and its text are stored before the signal goes out, because CallDirect runs the
    // transfer's slot inside the call and the slot reads them from the part.
    void closePart(int displayError, const char* reason = "") {
        part->m_DisplayError = displayError;
        part->m_DisplayErrorText = Bytes(reason);
        part->sigClosed(part, Ovra::Events::CallDirect);
    }

    SmartPtr<ControllerPtr> controller;
    SmartPtr<OutgoingTransferPtr> t;
    SmartPtr<MediaSessionPtr> session;
    // Keeps every session that bind made alive until TearDown has closed it.
    std::vector<SmartPtr<MediaSessionPtr>> sessions;
    SmartPtr<FTPtr> part;
};

TEST_F(FtOutgoingPlayed, ACloseWhileInvitingFailsOnceAndTakesTheDisplayError) {
    // A close with a code and a reason, one with a negative code and one with no code: each has to
    // be copied to the transfer as it is.
    const struct {
        int displayError;
        const char* reason;
    } cases[] = {{1, "Declined by the user"}, {-1, ""}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayError);
        heard.events.clear();
        heard.errors.clear();
        log.clear();
        t->m_DisplayError = 0;
        t->m_DisplayErrorText = Bytes();
        // The first round uses what SetUp bound. Each later round finds the transfer idle after
        // its failure and needs a new part before it can be inviting again.
        if (t->getState() == OutgoingTransferPtr::Idle) {
            bind();
            t->setState(OutgoingTransferPtr::Inviting);
        }
        // Nothing said before the part has closed.
        EXPECT_EQ(0, t->displayError());
        EXPECT_TRUE(t->displayErrorText().isEmpty());
        closePart(c.displayError, c.reason);
        // The session's end follows the part's for the same transfer and must not add a second
        // failure.
        session->sessionClosed(session, Ovra::Events::CallDirect);
        EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
        EXPECT_TRUE(t->m_Part.isNull());
        // 3 is Inviting, 0 is Idle, and 6 is a state passed through on the way, so both steps have
        // to be logged.
        EXPECT_TRUE(log.contains("OutgoingTransfer state 3 to 6"));
        EXPECT_TRUE(log.contains("OutgoingTransfer state 6 to 0"));
        EXPECT_EQ(c.displayError, t->displayError());
        EXPECT_EQ(c.reason, text(t->displayErrorText()));
        // Queued, and only once for the part and the session together.
        EXPECT_TRUE(heard.events.empty());
        spinFor(20);
        EXPECT_EQ(std::vector<std::string>{"failed"}, heard.events);
        // The signal itself carries 0 in every round, even when the display error is 1; what the
        // peer said is read through displayError.
        EXPECT_EQ(std::vector<int>{0}, heard.errors);
    }
}

TEST_F(FtOutgoingPlayed, OpenedThenProgressAndCompletionOfItsOwnMessage) {
    part->sigOpened(part, Ovra::Events::CallDirect);
    EXPECT_EQ(OutgoingTransferPtr::Open, t->getState());
    EXPECT_TRUE(log.contains("OutgoingTransfer state 3 to 5"));
    // A second opening changes nothing.
    part->sigOpened(part, Ovra::Events::CallDirect);
    // The count is still one, so the repeated signal did not move the state again.
    EXPECT_EQ(1u, log.count("OutgoingTransfer state 3 to 5"));

    SmartPtr<OutgoingMessage> ours(new OutgoingMessage), other(new OutgoingMessage);
    // As the transfer's sending connects the message it made.
    t->m_Message = ours;
    // Both messages are connected to the same slots, so the transfer can tell them apart only by
    // comparing with the one it holds.
    for (const SmartPtr<OutgoingMessage>& m : {other, ours}) {
        Ovra::Events::Connect(m->sigSuccess, t.Raw(), &OutgoingTransferPtr::cbMsrpMessageSuccess);
        Ovra::Events::Connect(m->sigFailure, t.Raw(), &OutgoingTransferPtr::cbMsrpMessageFailed);
        Ovra::Events::Connect(m->sigProgress, t.Raw(), &OutgoingTransferPtr::cbMsrpMessageProgress);
    }
    // The foreign message goes first. If it were counted, the percents would read 40, 100, 40, 100
    // and "completed" would appear twice.
    for (const SmartPtr<OutgoingMessage>& m : {other, ours}) {
        m->sigProgress(m, 40, Ovra::Events::CallDirect);
        m->sigProgress(m, 100, Ovra::Events::CallDirect);
        m->sigSuccess(m, Ovra::Events::CallDirect);
    }
    // A failure of a message the transfer does not hold must not end it, so "failed" is absent
    // from the events below.
    other->sigFailure(other, Ovra::Events::CallDirect);
    spinFor(20);
    EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), heard.events);
    EXPECT_EQ((std::vector<int>{40, 100}), heard.percents);
    EXPECT_EQ(0, heard.nonZeroProgressValues);
    // Completed stays open: the end of the part afterwards is a failure.
    EXPECT_EQ(OutgoingTransferPtr::Open, t->getState());
    closePart(-1);
    spinFor(20);
    EXPECT_EQ((std::vector<std::string>{"opened", "completed", "failed"}), heard.events);
    EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
    EXPECT_TRUE(t->m_Message.isNull());
}

TEST_F(FtOutgoingPlayed, CancelEndsIdleAndWhatFollowsIsSilent) {
    for (OutgoingTransferPtr::State from : {OutgoingTransferPtr::Inviting, OutgoingTransferPtr::Open}) {
        SCOPED_TRACE(static_cast<int>(from));
        log.clear();
        bind();
        // The field is written directly, so each round begins in the state named, whatever the
        // last one left.
        t->m_State = from;
        SmartPtr<OutgoingMessage> message(new OutgoingMessage);
        t->m_Message = message;
        EXPECT_TRUE(t->Cancel());
        EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
        // The state prints as its number, so the rounds look for "3 to 6" and "5 to 6".
        EXPECT_TRUE(log.contains("OutgoingTransfer state " + std::to_string(from) + " to 6"));
        EXPECT_TRUE(log.contains("OutgoingTransfer state 6 to 0"));
        // Cancelling also tells the message to stop sending, before the transfer lets go of it.
        // The test's own reference keeps the message readable here.
        EXPECT_EQ(OutgoingMessage::SendCancelRequested, message->m_SendState);
        EXPECT_TRUE(t->m_Message.isNull());
        EXPECT_FALSE(t->Cancel());
        // The part's close still tells what the peer said; nothing fails.
        message->sigFailure(message, Ovra::Events::CallDirect);
        closePart(1, "Gone");
        session->sessionClosed(session, Ovra::Events::CallDirect);
        // This part belongs to the latest start, so its error is still taken over although the
        // transfer is already idle.
        EXPECT_EQ(1, t->displayError());
        EXPECT_EQ("Gone", text(t->displayErrorText()));
    }
    // Run once after both rounds, so a failure queued by either of them would show up here.
    spinFor(20);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(FtOutgoingPlayed, ThePartOfAnEarlierStartNoLongerCounts) {
    EXPECT_TRUE(t->Cancel());
    // The copies keep the earlier part and session alive, because bind overwrites both members.
    const SmartPtr<FTPtr> earlier = part;
    const SmartPtr<MediaSessionPtr> earlierSession = session;
    bind();
    t->setState(OutgoingTransferPtr::Inviting);
    // A code that would be visible in displayError if the transfer took it from the wrong part.
    earlier->m_DisplayError = 1;
    earlier->sigClosed(earlier, Ovra::Events::CallDirect);
    earlierSession->sessionClosed(earlierSession, Ovra::Events::CallDirect);
    // Counted by mistake, this would move the transfer from Inviting to Open, and the close before
    // it would have ended the new start.
    earlier->sigOpened(earlier, Ovra::Events::CallDirect);
    spinFor(20);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(OutgoingTransferPtr::Inviting, t->getState());
    EXPECT_EQ(0, t->displayError());
}

}  // namespace
