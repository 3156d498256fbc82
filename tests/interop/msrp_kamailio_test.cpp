// kamailio's MSRP module as the peer of a session of ours: it answers every
// SEND with 200 (its answers carry a Message-ID) and refuses a frame larger
// than its read buffer by closing the connection.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/msrp/msrp_test_support.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;
using TestSupport::spinUntil;
using namespace Ovra::Test::Msrp;

namespace Outgoing = Ovra::Msrp::Outgoing;

namespace {

// Each case goes through the helpers in one order: connect() builds the stack and a session to
// kamailio, start() sends messages on it, and the watcher made for each message feeds count().
// logged() looks at the same traffic from kamailio's side, through its log, so a case can compare
// what we sent with what arrived.
class MsrpKamailioTest : public Interop::InteropTest {
protected:
    void SetUp() override {
        InteropTest::SetUp();
        kamailio = Interop::KamailioState::load();
        ASSERT_TRUE(kamailio.loaded);
        // The log is read whole each time, so an id of its own per case is what keeps frames of
        // other cases out of logged().
        peerId = str(Ovra::Msrp::generateUriId());
    }

    // A session of ours connected to kamailio, its chunks at most maxChunk.
    SmartPtr<SessionPtr> connect(int maxChunk) {
        stack = new StackPtr;
        stack->Initialize(Ovra::Net::createFactory(), ports.port(0), 2048, maxChunk, false,
                          Bytes::Use("use_sdp_c"), 0);
        SmartPtr<SessionPtr> s = new SessionPtr;
        s->Initialize(stack);
        s->setFromPath(
            Ovra::Msrp::parseUri(bytes("msrp://127.0.0.1:" + std::to_string(ports.port(0)) + "/" +
                                       str(Ovra::Msrp::generateUriId()) + ";tcp")));
        s->setToPath(Ovra::Msrp::parseUri(
            bytes("msrp://127.0.0.1:" + std::to_string(kamailio.sipPort) + "/" + peerId + ";tcp")));
        // The watcher is in place before Connect(), so an opening can't slip by before anyone
        // counts it.
        watcher = std::make_unique<SessionWatcher>(*s.Raw());
        // EXPECT and not ASSERT, as gtest's ASSERT macros only work in functions that return void.
        // A failed connection therefore marks the case failed but still hands back the session.
        EXPECT_TRUE(s->Connect(Ovra::Net::Address(Bytes::Use("127.0.0.1"), kamailio.sipPort)));
        EXPECT_TRUE(spinUntil([&] { return watcher->openings == 1; }, 20000));
        return s;
    }

    SmartPtr<Outgoing::MessagePtr> start(const SmartPtr<SessionPtr>& s, int64_t size) {
        SmartPtr<Outgoing::MessagePtr> m = new Outgoing::MessagePtr;
        EXPECT_TRUE(s->setupOutgoingMessage(m));
        m->m_MessageId = Ovra::Msrp::generateMessageId();
        m->m_ContentType = Bytes::Use("text/plain");
        m->m_Source = new PatternSource(size);
        // Watched before Start(), so that an outcome reported early is counted too.
        outcomes.push_back(std::make_unique<MessageWatcher>(*m.Raw()));
        EXPECT_TRUE(m->Start());
        return m;
    }
    int count(const char* event) const {
        int n = 0;
        for (const auto& o : outcomes) n += o->count(event);
        return n;
    }
    // Frames kamailio logged for this case's session, by method.
    size_t logged(const std::string& method) const {
        QFile file(QString::fromStdString(kamailio.log));
        // An unreadable log counts as 0 frames, which lets the caller's wait time out and print
        // the count.
        if (!file.open(QIODevice::ReadOnly)) return 0;
        const std::string line = "MSRP frame-in " + method + " session " + peerId;
        const std::string text = file.readAll().toStdString();
        size_t n = 0;
        // Starting one past the last match keeps that match from being counted twice.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    Interop::KamailioState kamailio;
    std::string peerId;
    SmartPtr<StackPtr> stack;
    std::unique_ptr<SessionWatcher> watcher;
    std::vector<std::unique_ptr<MessageWatcher> > outcomes;
};

TEST_F(MsrpKamailioTest, AThousandSmallMessagesAndALargeOneInChunksAllSucceed) {
    SmartPtr<SessionPtr> s = connect(4096);
    for (int i = 0; i < 1000; ++i) start(s, 1024);
    const int64_t large = int64_t(5) << 20;
    start(s, large);
    // Failures count towards the 1001 as well: the wait is over once each message has an outcome,
    // and the check after it tells success from failure.
    ASSERT_TRUE(spinUntil([&] { return count("success") + count("failure") == 1001; }, 120000))
        << kamailio.logTail();
    EXPECT_EQ(1001, count("success"));
    // The binding SEND, one chunk per small message, 1,280 for the large one.
    const size_t expected = 1 + 1000 + static_cast<size_t>(large / 4096);
    // 5 MB is 5,242,880 bytes and divides evenly by 4,096, so the division loses no partial chunk
    // and the sum is 1 + 1000 + 1280 = 2281. The test is for equality, so a surplus frame fails
    // the case just as a missing one does.
    EXPECT_TRUE(spinUntil([&] { return logged("SEND") == expected; }, 20000))
        << logged("SEND") << " of " << expected;
    EXPECT_EQ(0, watcher->closings);
    s->Disconnect();
}

TEST_F(MsrpKamailioTest, AFrameBeyondItsBufferClosesTheConnectionAndFailsTheMessage) {
    // With 0 as the chunk size the 5 MB message isn't cut into pieces that fit kamailio's read
    // buffer.
    SmartPtr<SessionPtr> s = connect(0);
    start(s, int64_t(5) << 20);
    ASSERT_TRUE(spinUntil([&] { return watcher->closings == 1; }, 60000)) << kamailio.logTail();
    // Waited for separately, since the message's failure need not be reported at the same moment
    // as the session's closing.
    ASSERT_TRUE(spinUntil([&] { return count("failure") == 1; }));
    EXPECT_EQ(0, count("success"));
    EXPECT_TRUE(log.contains("Session ended before the message was delivered"));
    EXPECT_TRUE(s->m_Connection.isNull());
}

}  // namespace
