// Outgoing file transfers through the whole stack: our offer goes to a sipp
// user agent server (uas_msrp.xml, uas_msrp_cancel.xml, or a scripted
// refusal), whose answer names msrp_endpoint.py as the MSRP peer that
// receives the file.
#include <QCryptographicHash>
#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/ft_msrp/ft_sdp_info.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/msrp_driver_test.h"
#include "tests/interop/support/msrp_endpoint.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::has;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;
using Ovra::Sip::Msrp::OutgoingTransferPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using TransferRef = SmartPtr<OutgoingTransferPtr>;

std::string sha1Hex(const std::string& data) {
    return QCryptographicHash::hash(QByteArray::fromRawData(data.data(), static_cast<int>(data.size())),
                                    QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

class FtOutgoingInterop : public Interop::MsrpDriverTest {
protected:
    void SetUp() override {
        Interop::MsrpDriverTest::SetUp();
        startDriverAndMsrp("ftout");
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        ASSERT_TRUE(controller->Initialize(driver.stack(), msrp));
    }
    void TearDown() override {
        for (const TransferRef& t : transfers) {
            t->Cancel();
            if (!t->m_Part.isNull() && !t->m_Part->m_MsrpSession.isNull())
                t->m_Part->m_MsrpSession->Disconnect();
        }
        waitForMsrpConnectionsToEnd();
        spinFor(50);
        transfers.clear();
        controller = nullptr;
        msrp = nullptr;
        driver.stop();
        Interop::MsrpDriverTest::TearDown();
    }

    std::string endpointPath() const {
        return "msrp://127.0.0.1:" + std::to_string(endpointPort()) + "/peerfile0002;tcp";
    }
    std::string receiver() const { return "sip:uas@127.0.0.1:" + std::to_string(sippPort()); }

    // A new transfer of the controller's, heard, with a file of size bytes.
    TransferRef transfer(int64_t size, const std::string& hash = "") {
        Ovra::Filetransfers::ControllerPtr::OutgoingRef made = controller->createOutgoingTransfer();
        TransferRef t(static_cast<OutgoingTransferPtr*>(made.Raw()));
        SmartPtr<DescriptorPtr> d(new DescriptorPtr);
        d->name = Bytes("big file.bin");
        d->type = Bytes("application/octet-stream");
        d->size = size;
        d->id = Bytes("ours-xfer-1");
        if (!hash.empty()) d->hash = bytes(hash);
        t->setDescriptor(d);
        heard.fileSize = size;
        heard.watch(*t.Raw());
        transfers.push_back(t);
        return t;
    }
    bool start(const TransferRef& t) { return t->Start(Ovra::Sip::parseUri(bytes(receiver()))); }

    bool peer(const char* scenario, const std::vector<std::pair<std::string, std::string>>& fields = {}) {
        Interop::SippRun run = sipp(scenario, driver.sipPort());
        run.fields = fields;
        run.timeoutSeconds = 60;
        run.extra = Interop::sippMessageLogArguments(sipp_->folder() + "/messages.log");
        return sipp_->start(run);
    }
    // sipp's answer: the endpoint receives, with the given setup.
    std::string answerSdp(const std::string& setup) const {
        return "v=0\no=sipp 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
               "m=message " + std::to_string(endpointPort()) + " TCP/MSRP *\na=recvonly\n"
               "a=path:" + endpointPath() + "\na=setup:" + setup + "\na=accept-types:*\n"
               "a=file-selector:name:\"big file.bin\" type:application/octet-stream size:1\n"
               "a=file-transfer-id:ours-xfer-1\n";
    }
    std::vector<Interop::SippMessage> received(const std::string& method) {
        return Interop::receivedRequests(Interop::readSippMessages(sipp_->folder() + "/messages.log"),
                                         method);
    }
    // Our file-transfer section in the INVITE sipp received.
    const Ovra::Sdp::Types::Media* offered(Ovra::Sdp::MessageSmartPtr& holder) {
        const std::vector<Interop::SippMessage> invites = received("INVITE");
        if (invites.empty() || invites[0].message.isNull()) return nullptr;
        holder = Ovra::Sdp::ParseMessage(invites[0].message->getBody());
        if (holder.isNull()) return nullptr;
        for (const Ovra::Sdp::Types::Media& m : holder->Medias())
            if (m.Type() == "message") return &m;
        return nullptr;
    }
    void expectPassed() {
        const Interop::SippResult result = sipp_->finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    // Nothing else holds the transfer once its ends have settled.
    void expectFreed(const TransferRef& t) {
        EXPECT_TRUE(spinUntil([&] { return t->ReferenceCount() == 2; }, 5000))
            << t->ReferenceCount() << " references";
        EXPECT_TRUE(t->m_Message.isNull());
    }

    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    std::unique_ptr<Interop::SippSession> sipp_ = std::make_unique<Interop::SippSession>();
    FtTest::OutgoingHeard heard;
    std::vector<TransferRef> transfers;
};

// ---- life cycle ----

TEST_F(FtOutgoingInterop, StartOffersTheFileOnceAndCancelWithdrawsItQuietly) {
    ASSERT_TRUE(peer("uas_msrp_cancel.xml"));
    const TransferRef t = transfer(123456, "0123456789ABCDEF0123456789ABCDEF01234567");
    ASSERT_TRUE(start(t));
    EXPECT_EQ(1u, log.count("OutgoingTransfer state 0 to 3"));
    EXPECT_EQ(OutgoingTransferPtr::Inviting, t->getState());
    ASSERT_TRUE(spinUntil([&] { return !received("INVITE").empty(); }, 10000)) << sipp_->finish().output;

    // Started once only, and not again towards a party whose reused
    // session already carries a transfer.
    EXPECT_FALSE(start(t));
    driver.stack()->m_ServerSettings.setEnableMMTel(true);
    const TransferRef second = transfer(10);
    EXPECT_FALSE(start(second));
    EXPECT_EQ(OutgoingTransferPtr::Idle, second->getState());
    EXPECT_EQ(1u, log.count("OutgoingTransfer state 0 to 3"));
    driver.stack()->m_ServerSettings.setEnableMMTel(false);

    Ovra::Sdp::MessageSmartPtr holder;
    const Ovra::Sdp::Types::Media* section = offered(holder);
    ASSERT_NE(nullptr, section);
    const SmartPtr<DescriptorPtr> back = Ovra::Sip::Msrp::getInfo(*section);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ("big file.bin", str(back->name));
    EXPECT_EQ(123456, back->size);
    EXPECT_EQ("ours-xfer-1", str(back->id));
    EXPECT_EQ(1, back->direction);

    ASSERT_TRUE(spinUntil([&] { return log.contains("180"); }, 10000));
    EXPECT_TRUE(t->Cancel());
    EXPECT_FALSE(t->Cancel());
    EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
    EXPECT_TRUE(log.contains("OutgoingTransfer state 3 to 6"));
    EXPECT_TRUE(log.contains("OutgoingTransfer state 6 to 0"));
    expectPassed();
    EXPECT_FALSE(received("CANCEL").empty());
    spinFor(300);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(heard.requests.empty());
}

TEST_F(FtOutgoingInterop, ADeclineFailsOnceWithTheDisplayErrorThePeerAskedFor) {
    const struct {
        const char* name;
        std::vector<std::string> headers;
        int displayError;
        const char* text;
    } cases[] = {{"shown", {"x-tessal-displayerror: true"}, 1, "Declined Here"},
                 {"not shown", {"x-tessal-displayerror: false"}, 0, ""},
                 {"not said", {}, -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.events.clear();
        heard.errors.clear();
        sipp_ = std::make_unique<Interop::SippSession>();
        Interop::SippScript script;
        script.expect("INVITE").answer("603 Declined Here", c.headers).expect("ACK");
        Interop::SippRun run = script.applyTo(sipp("uas_script.xml", driver.sipPort()));
        ASSERT_TRUE(sipp_->start(run));
        const TransferRef t = transfer(5000);
        EXPECT_EQ(0, t->displayError());
        EXPECT_TRUE(t->displayErrorText().isEmpty());
        ASSERT_TRUE(start(t));
        ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 10000))
            << sipp_->finish().output;
        expectPassed();
        spinFor(200);
        EXPECT_EQ(std::vector<std::string>{"failed"}, heard.events);
        EXPECT_EQ(std::vector<int>{0}, heard.errors);
        EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
        EXPECT_EQ(c.displayError, t->displayError());
        EXPECT_EQ(c.text, str(t->displayErrorText()));
        expectFreed(t);
    }
}

// ---- sending ----

struct Sending {
    const char* setup;  // of sipp's answer
    bool weConnect;
};

void PrintTo(const Sending& s, std::ostream* out) { *out << "setup " << s.setup; }

class FtSending : public FtOutgoingInterop, public ::testing::WithParamInterface<Sending> {
protected:
    // The endpoint behind sipp's answer; the transfer started and opened.
    TransferRef open(int64_t size, const std::string& hash = "") {
        const bool weConnect = GetParam().weConnect;
        if (!endpoint.start(weConnect ? endpointPort() : 0, endpointPath())) return TransferRef();
        if (!peer("uas_msrp.xml", {{"SDP", answerSdp(GetParam().setup)}})) return TransferRef();
        TransferRef t = transfer(size, hash);
        if (!start(t)) return TransferRef();
        if (!weConnect && !bindFromEndpoint()) return TransferRef();
        if (!spinUntil([&] { return heard.count("opened") > 0; }, 15000)) {
            ADD_FAILURE() << "not opened\n" << sipp_->finish().output;
            return TransferRef();
        }
        return t;
    }
    // The endpoint connects to our listener and binds our session with an
    // empty request to our path (from our offer).
    bool bindFromEndpoint() {
        // Once our part waits for it: a request before that finds no session.
        if (!spinUntil([&] { return !msrp->m_WaitingSessions.isEmpty(); }, 10000)) return false;
        Ovra::Sdp::MessageSmartPtr holder;
        const Ovra::Sdp::Types::Media* section = offered(holder);
        if (!section) return false;
        std::string path;
        for (const Ovra::Sdp::Types::Attribute& a : section->Attributes())
            if (str(a.Field()) == "path") path = str(a.Value());
        if (!endpoint.connectTo(msrpPort())) return false;
        return endpoint.send({{"to", QString::fromStdString(path)},
                              {"from", QString::fromStdString(endpointPath())},
                              {"text", ""}});
    }
    // The endpoint's record of the file's message (not the binding one).
    QJsonObject fileMessage() {
        for (const QJsonObject& m : endpoint.events("message"))
            if (m.value("size").toDouble() > 0 || m.value("flag").toString() == "#") return m;
        return QJsonObject();
    }
    bool fileMessageEnded(int ms) {
        return endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
            return !fileMessage().isEmpty();
        }, ms);
    }
    // Offsets 0, then the sum delivered so far, each as long as the MSRP
    // layer's chunk size, ending short of the size.
    void expectRequestsInOrder(int64_t size) {
        ASSERT_FALSE(heard.requests.empty());
        EXPECT_EQ(0, heard.requests.front().offset);
        EXPECT_GE(heard.requests.front().eventsBefore, 1u) << "a request came before sigOpened";
        int64_t next = 0;
        for (const FtTest::OutgoingHeard::Request& r : heard.requests) {
            EXPECT_EQ(next, r.offset);
            EXPECT_EQ(2048, r.length);
            if (r.offset != next || r.length != 2048) break;
            next += heard.half ? (r.length + 1) / 2 : r.length;
            if (next > size) next = size;
        }
        EXPECT_LT(heard.requests.back().offset, size);
        EXPECT_EQ(size, next);
    }
    // Our BYE after the last stream is gone, which sipp answers.
    void endSession(const TransferRef& t) {
        if (!t->m_Session.isNull()) t->m_Session->Close();
        expectPassed();
    }

    Interop::MsrpEndpoint endpoint;
};

TEST_P(FtSending, TheWholeFileGoesInOrderAndTheSessionsEndFailsAfterCompletion) {
    const int64_t size = 10 * 1000 * 1000;
    const std::string hash = sha1Hex(FtTest::patternBytes(0, size));
    const TransferRef t = open(size, hash);
    ASSERT_FALSE(t.isNull());
    EXPECT_TRUE(log.contains("OutgoingTransfer state 3 to 5"));
    ASSERT_TRUE(spinUntil([&] { return heard.count("completed") > 0; }, 120000))
        << heard.delivered << " bytes delivered\n" << qPrintable(endpoint.process().report());
    ASSERT_TRUE(fileMessageEnded(10000));
    const QJsonObject message = fileMessage();
    EXPECT_EQ("$", message.value("flag").toString().toStdString());
    EXPECT_EQ(size, static_cast<int64_t>(message.value("size").toDouble()));
    EXPECT_EQ(hash, message.value("sha1").toString().toStdString());
    EXPECT_EQ("application/octet-stream", message.value("content_type").toString().toStdString());
    expectRequestsInOrder(size);
    // Every value once, up to 100.
    ASSERT_FALSE(heard.percents.empty());
    EXPECT_EQ(100, heard.percents.back());
    for (size_t i = 1; i < heard.percents.size(); ++i) EXPECT_LT(heard.percents[i - 1], heard.percents[i]);
    EXPECT_EQ(0, heard.nonZeroProgressValues);
    // Completed after every chunk was answered, and still open.
    for (const QJsonObject& f : endpoint.frames("in"))
        EXPECT_TRUE(f.value("headers").toObject().value("Failure-Report").isUndefined());
    EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), heard.events);
    EXPECT_EQ(OutgoingTransferPtr::Open, t->getState());

    endSession(t);
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 5000));
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"opened", "completed", "failed"}), heard.events);
    EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
    EXPECT_TRUE(log.contains("OutgoingTransfer state 5 to 6"));
    EXPECT_TRUE(log.contains("OutgoingTransfer state 6 to 0"));
    EXPECT_TRUE(endpoint.violation().empty()) << endpoint.violation();
    expectFreed(t);
}

TEST_P(FtSending, HalfOfEachRequestStillGetsEveryByteAcrossInOrder) {
    const int64_t size = 300000;
    heard.half = true;
    const TransferRef t = open(size);
    ASSERT_FALSE(t.isNull());
    ASSERT_TRUE(spinUntil([&] { return heard.count("completed") > 0; }, 60000))
        << qPrintable(endpoint.process().report());
    ASSERT_TRUE(fileMessageEnded(10000));
    EXPECT_EQ(sha1Hex(FtTest::patternBytes(0, size)),
              fileMessage().value("sha1").toString().toStdString());
    expectRequestsInOrder(size);
    endSession(t);
    expectFreed(t);
}

TEST_P(FtSending, ASlotThatGivesNothingEndsTheTransferWithAnAbortedMessage) {
    const int64_t size = 300000;
    heard.dryFrom = 100000;
    const TransferRef t = open(size);
    ASSERT_FALSE(t.isNull());
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 30000))
        << qPrintable(endpoint.process().report());
    ASSERT_TRUE(fileMessageEnded(10000)) << qPrintable(endpoint.process().report());
    EXPECT_EQ("#", fileMessage().value("flag").toString().toStdString());
    // The transfer ended itself: our BYE (the only stream removed) follows.
    expectPassed();
    spinFor(300);
    EXPECT_EQ((std::vector<std::string>{"opened", "failed"}), heard.events);
    EXPECT_EQ(std::vector<int>{0}, heard.errors);
    EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
    EXPECT_GE(heard.requests.back().offset, 100000);
    expectFreed(t);
}

TEST_P(FtSending, CancelInTheMiddleAbortsTheChunkAndEndsWithoutFailure) {
    const int64_t size = 200 * 1000 * 1000;
    bool cancelled = false;
    heard.laterFrom = 2 * 1000 * 1000;
    heard.later = [&] {
        cancelled = transfers.back()->Cancel();
        EXPECT_EQ(OutgoingTransferPtr::Idle, transfers.back()->getState());
    };
    const TransferRef t = open(size);
    ASSERT_FALSE(t.isNull());
    ASSERT_TRUE(spinUntil([&] { return cancelled; }, 30000));
    ASSERT_TRUE(fileMessageEnded(20000)) << qPrintable(endpoint.process().report());
    EXPECT_EQ("#", fileMessage().value("flag").toString().toStdString());
    EXPECT_LT(static_cast<int64_t>(fileMessage().value("size").toDouble()), size);
    // The only stream removed: the session ends with our BYE.
    expectPassed();
    EXPECT_FALSE(received("BYE").empty());
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"opened"}, heard.events);
    EXPECT_LT(heard.delivered, size);
    expectFreed(t);
}

INSTANTIATE_TEST_SUITE_P(Setups, FtSending,
                         ::testing::Values(Sending{"passive", true}, Sending{"active", false}),
                         [](const ::testing::TestParamInfo<Sending>& info) {
                             return std::string(info.param.weConnect ? "WeConnect" : "TheyConnect");
                         });

}  // namespace
