// Incoming file transfers through the whole stack: sipp callers offering
// files (RFC 5547, support/caller_script.h) reach the file-transfer
// controller through the session manager; msrp_endpoint.py stands at the
// offer's MSRP path and sends the file once the user accepted it.
#include <QCryptographicHash>
#include <QJsonObject>
#include <QUdpSocket>

#include <memory>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/msrp_driver_test.h"
#include "tests/interop/support/msrp_endpoint.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::CallerScript;
using Interop::has;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Msrp::IncomingTransferPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using TransferRef = SmartPtr<IncomingTransferPtr>;

// The endpoint's pattern: a to z over and over from the message's first byte.
QByteArray pattern(int64_t from, int64_t count) {
    QByteArray out(static_cast<int>(count), '\0');
    for (int64_t i = 0; i < count; ++i) out[static_cast<int>(i)] = static_cast<char>('a' + (from + i) % 26);
    return out;
}

// A SHA-1 as the file selector writes it: pairs joined by colons.
std::string selectorHash(const QByteArray& digest) {
    const std::string hex = digest.toHex().toUpper().toStdString();
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) out += (i ? ":" : "") + hex.substr(i, 2);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class FtIncomingInterop : public Interop::MsrpDriverTest {
protected:
    void SetUp() override {
        Interop::MsrpDriverTest::SetUp();
        startDriverAndMsrp("ft");
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        ASSERT_TRUE(controller->Initialize(driver.stack(), msrp));
        heard.watch(*controller.Raw());
    }
    void TearDown() override {
        std::vector<FtTest::TransferHeard::Ref> all = heard.transfers;
        all.insert(all.end(), heard.mmsTransfers.begin(), heard.mmsTransfers.end());
        for (const FtTest::TransferHeard::Ref& t : all) t->Abort();
        spinFor(100);
        for (const FtTest::TransferHeard::Ref& t : all) {
            auto* transfer = static_cast<IncomingTransferPtr*>(t.Raw());
            if (!transfer->m_Part.isNull() && !transfer->m_Part->m_MsrpSession.isNull())
                transfer->m_Part->m_MsrpSession->Disconnect();
        }
        all.clear();
        heard.transfers.clear();
        heard.mmsTransfers.clear();
        waitForMsrpConnectionsToEnd();
        controller = nullptr;
        msrp = nullptr;
        driver.stop();
        Interop::MsrpDriverTest::TearDown();
    }

    // A port where nothing listens.
    unsigned short nowhere() const { return ports.port(7); }
    std::string endpointPath(unsigned short port) const {
        return "msrp://127.0.0.1:" + std::to_string(port) + "/peerfile0001;tcp";
    }

    // An offer of one file on port, the endpoint's path at pathPort.
    static std::string fileSdp(const std::string& setup, unsigned short port, const std::string& path,
                               const std::string& selector, const std::string& extra = "") {
        return "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
               "m=message " + std::to_string(port) + " TCP/MSRP *\na=sendonly\n"
               "a=path:" + path + "\na=setup:" + setup + "\na=accept-types:*\n"
               "a=file-selector:" + selector + "\na=file-transfer-id:xfer-77\n" + extra;
    }
    std::string plainOffer(const std::string& type = "image/jpeg") const {
        std::string selector = "name:\"holiday photo.jpg\" size:123456";
        if (!type.empty()) selector += " type:" + type;
        selector += " hash:sha-1:72:24:5F:E8:65:3D:DA:F3:71:36:2F:86:D4:71:91:3E:E4:A2:CE:2E";
        return fileSdp("active", endpointPort(), endpointPath(endpointPort()), selector);
    }

    bool call(Interop::SippSession& sipp, const CallerScript& script,
              const std::vector<std::string>& extra = {}, int calls = 1, int timeoutSeconds = 20) {
        Interop::SippRun run = this->sipp("scripted.xml", driver.sipPort());
        run.fields = {{"SCENARIO", script.xml()}};
        run.calls = calls;
        run.timeoutSeconds = timeoutSeconds;
        run.extra = Interop::sippMessageLogArguments(sipp.folder() + "/messages.log");
        run.extra.insert(run.extra.end(), extra.begin(), extra.end());
        return sipp.start(run);
    }
    static std::vector<Interop::SippMessage> answers(Interop::SippSession& sipp) {
        return Interop::receivedResponses(Interop::readSippMessages(sipp.folder() + "/messages.log"));
    }
    void expectPassed(Interop::SippSession& sipp) {
        const Interop::SippResult result = sipp.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    // The one transfer announced, after a while for a second.
    TransferRef announced(size_t count = 1) {
        if (!spinUntil([&] { return heard.transfers.size() + heard.mmsTransfers.size() >= count; },
                       10000))
            return TransferRef();
        spinFor(200);
        EXPECT_EQ(count, heard.transfers.size() + heard.mmsTransfers.size());
        const auto& from = heard.transfers.empty() ? heard.mmsTransfers : heard.transfers;
        TransferRef t(static_cast<IncomingTransferPtr*>(from.back().Raw()));
        heard.watch(*t.Raw());
        return t;
    }
    // Our path, from the answer sipp received.
    static std::string ourPath(Interop::SippSession& sipp) {
        for (const Interop::SippMessage& m : answers(sipp)) {
            const size_t at = m.text.find("a=path:");
            if (at == std::string::npos) continue;
            const size_t from = at + 7;
            return m.text.substr(from, m.text.find_first_of("\r\n", from) - from);
        }
        return std::string();
    }
    // sipp waits in the dialog for an INFO before its BYE (expectRequest):
    // a datagram of the test's own with the dialog's Call-ID.
    void nudge(const TransferRef& t) {
        const std::string request =
            "INFO sip:bob@127.0.0.1:" + std::to_string(sippPort()) + " SIP/2.0\r\n"
            "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(ports.port(8)) + ";branch=z9hG4bK-nudge\r\n"
            "From: <sip:alice@example.test>;tag=nudge\r\nTo: <sip:bob@127.0.0.1>\r\n"
            "Call-ID: " + str(t->m_Session->getCallId()) + "\r\nCSeq: 9 INFO\r\n"
            "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
        QUdpSocket socket;
        ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, ports.port(8)));
        socket.writeDatagram(request.data(), static_cast<qint64>(request.size()),
                             QHostAddress::LocalHost, sippPort());
        spinUntil([&] { return socket.hasPendingDatagrams(); }, 2000);
    }
    void offerFrom(const char* localIp, unsigned int identities);
    bool reaches(const TransferRef& t, IncomingTransferPtr::State state, int ms = 10000) {
        return spinUntil([&] { return t->getState() == state; }, ms);
    }

    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    FtTest::TransferHeard heard;
};

// ---- announcements ----

// An offer with two asserted identities from localIp, announced and
// refused; identities: what reaches the transfer.
void FtIncomingInterop::offerFrom(const char* localIp, unsigned int identities) {
    Interop::SippSession sipp;
    CallerScript script;
    script
        .invite({"P-Asserted-Identity: <sip:bob@example.test>",
                 "P-Asserted-Identity: <tel:+15550100>"},
                "application/sdp", plainOffer())
        .expectFinal(603);
    ASSERT_TRUE(call(sipp, script, {"-i", localIp}));
    const TransferRef t = announced();
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    for (const char* line :
         {"Name:         holiday photo.jpg", "Content-Type: image/jpeg", "ID:           xfer-77",
          "Size:         123456", "SHA-1:        72245FE8653DDAF371362F86D471913EE4A2CE2E",
          "IncomingTransfer state 0 to 1",
          "Waiting for filetransfer to be accepted or rejected by user"})
        EXPECT_EQ(1u, log.count(line)) << line;
    EXPECT_TRUE(heard.mmsTransfers.empty());
    ASSERT_FALSE(t->getDescriptor().isNull());
    EXPECT_EQ("holiday photo.jpg", str(t->getDescriptor()->name));
    EXPECT_EQ(123456, t->getDescriptor()->size);
    EXPECT_EQ(1, t->getDescriptor()->direction);
    ASSERT_FALSE(t->getSender().isNull());
    EXPECT_EQ("sip:bob@" + std::string(localIp) + ":" + std::to_string(sippPort()),
              str(t->getSender()->toString(false)));
    ASSERT_EQ(identities, t->assertedIds().Count());
    if (identities == 2) {
        EXPECT_EQ("sip", str(t->assertedIds()[0]->getUri()->Prefix()));
        EXPECT_EQ("tel", str(t->assertedIds()[1]->getUri()->Prefix()));
    }
    EXPECT_EQ(IncomingTransferPtr::Offered, t->getState());
    t->Reject();
    expectPassed(sipp);
    EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
}

TEST_F(FtIncomingInterop, AnOfferIsLoggedAndAnnouncedWithItsFileAndSender) {
    offerFrom("127.0.0.1", 2);
}

// The stack keeps P-Asserted-Identity only from the server's address.
TEST_F(FtIncomingInterop, AnOfferFromElsewhereCarriesNoAssertedIdentities) {
    offerFrom("127.0.0.2", 0);
}

TEST_F(FtIncomingInterop, OnlyTheExactMmsTypeIsAnnouncedApart) {
    const struct {
        const char* type;
        bool mms;
    } cases[] = {{"mms/list", true}, {"MMS/list", false}, {"mms/list2", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        heard.transfers.clear();
        heard.mmsTransfers.clear();
        Interop::SippSession sipp;
        CallerScript script;
        script.invite({}, "application/sdp", plainOffer(c.type)).expectFinal(486);
        ASSERT_TRUE(call(sipp, script));
        const TransferRef t = announced();
        ASSERT_FALSE(t.isNull()) << sipp.finish().output;
        EXPECT_EQ(c.mms ? 1u : 0u, heard.mmsTransfers.size());
        EXPECT_EQ(c.mms ? 0u : 1u, heard.transfers.size());
        t->Ignore();
        expectPassed(sipp);
    }
}

TEST_F(FtIncomingInterop, TwoOffersOnTwoSessionsGiveTwoTransfers) {
    // Two callers at once, the second on ports of the block's upper half.
    Interop::SippSession first, second;
    CallerScript script;
    script.invite({}, "application/sdp", plainOffer()).expectFinal(603);
    ASSERT_TRUE(call(first, script));
    Interop::SippRun run = sipp("scripted.xml", driver.sipPort());
    run.port = ports.port(20);
    run.mediaPort = ports.port(21);
    run.controlPort = ports.port(25);
    run.fields = {{"SCENARIO", script.xml()}};
    ASSERT_TRUE(second.start(run));
    ASSERT_FALSE(announced(2).isNull()) << first.finish().output << second.finish().output;
    ASSERT_EQ(2u, heard.transfers.size());
    EXPECT_NE(heard.transfers[0].Raw(), heard.transfers[1].Raw());
    EXPECT_NE(str(heard.transfers[0]->getSender()->toString(false)),
              str(heard.transfers[1]->getSender()->toString(false)));
    for (const auto& t : heard.transfers) t->Reject();
    expectPassed(first);
    expectPassed(second);
}

TEST_F(FtIncomingInterop, CallsChatsAndFilesNotAskingTheUserGiveNothing) {
    const struct {
        const char* name;
        std::string sdp;
    } cases[] = {
        {"call", "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                 "m=audio 4000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n"},
        {"chat", "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                 "m=message " + std::to_string(endpointPort()) +
                     " TCP/MSRP *\na=accept-types:text/plain\na=path:" +
                     endpointPath(endpointPort()) + "\na=setup:active\n"},
        // A file line with port 0 ends the transfer at once.
        {"file on port 0", fileSdp("active", 0, endpointPath(endpointPort()),
                                   "name:\"a.txt\" size:10 type:text/plain")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sipp;
        CallerScript script;
        script.invite({}, "application/sdp", c.sdp);
        ASSERT_TRUE(call(sipp, script));
        ASSERT_TRUE(spinUntil([&] { return log.contains("Handling new INVITE"); }, 5000));
        spinFor(500);
        log.clear();
        sipp.finish();
    }
    EXPECT_TRUE(heard.transfers.empty());
    EXPECT_TRUE(heard.mmsTransfers.empty());
    EXPECT_FALSE(log.contains("IncomingTransfer state"));
}

// ---- the user's decision ----

TEST_F(FtIncomingInterop, RejectAndIgnoreAnswerAndEndWithoutFailure) {
    const struct {
        const char* name;
        void (IncomingTransferPtr::*decide)();
        int status;
    } cases[] = {{"Reject", &IncomingTransferPtr::Reject, 603},
                 {"Ignore", &IncomingTransferPtr::Ignore, 486}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.transfers.clear();
        heard.events.clear();
        Interop::SippSession sipp;
        CallerScript script;
        script.invite({}, "application/sdp", plainOffer()).expectFinal(c.status);
        ASSERT_TRUE(call(sipp, script));
        const TransferRef t = announced();
        ASSERT_FALSE(t.isNull()) << sipp.finish().output;
        ((*t.Raw()).*c.decide)();
        EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
        expectPassed(sipp);
        spinFor(300);
        EXPECT_TRUE(heard.events.empty());
        // Nothing moves a closed transfer.
        t->Accept();
        EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
    }
}

TEST_F(FtIncomingInterop, AbortOfAnOfferClosesThePartSilently) {
    // The part refuses the offer it closes.
    Interop::SippSession sipp;
    CallerScript script;
    script.invite({}, "application/sdp", plainOffer()).expectFinal(603);
    ASSERT_TRUE(call(sipp, script));
    const TransferRef t = announced();
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    t->Abort();
    EXPECT_EQ(IncomingTransferPtr::Idle, t->getState());
    EXPECT_TRUE(log.contains("IncomingTransfer state 1 to 6"));
    EXPECT_TRUE(log.contains("IncomingTransfer state 6 to 0"));
    expectPassed(sipp);
    spinFor(300);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(IncomingTransferPtr::Idle, t->getState());
}

// ---- receiving ----

struct Receiving {
    const char* setup;
    bool weConnect;
};

void PrintTo(const Receiving& r, std::ostream* out) { *out << "setup " << r.setup; }

class FtReceiving : public FtIncomingInterop, public ::testing::WithParamInterface<Receiving> {
protected:
    // Offers a file of size bytes with the endpoint at its path, accepts it
    // and waits until the transfer is open; sipp waits for the nudge, or,
    // for a file that fails here, for our BYE.
    TransferRef acceptOffer(Interop::SippSession& sipp, Interop::MsrpEndpoint& endpoint, int64_t size,
                            const std::string& hash, unsigned short mediaPort = 0, bool weEnd = false) {
        const bool passive = GetParam().weConnect;
        const unsigned short port = mediaPort ? mediaPort : endpointPort();
        if (!endpoint.start(passive ? endpointPort() : 0, endpointPath(port))) return TransferRef();
        CallerScript script;
        script
            .invite({}, "application/sdp",
                    fileSdp(GetParam().setup, port, endpointPath(port),
                            "name:\"big.bin\" size:" + std::to_string(size) +
                                " type:application/octet-stream hash:sha-1:" + hash))
            .expectFinal(200);
        if (weEnd)
            script.expectBye();
        else
            script.expectRequest("INFO", 120000).bye();
        if (!call(sipp, script, {}, 1, 150)) return TransferRef();
        TransferRef t = announced();
        if (t.isNull()) return t;
        log.clear();
        t->Accept();
        // A second one does not reach the part.
        t->Accept();
        EXPECT_EQ(1u, log.count("IncomingTransfer state 1 to 2"));
        EXPECT_EQ(1u, log.count("FT state from sInvited to "));
        return t;
    }
    // The endpoint sends to our path over its connection to us.
    bool connected(Interop::SippSession& sipp, Interop::MsrpEndpoint& endpoint, const TransferRef& t) {
        if (!spinUntil([&] { return !ourPath(sipp).empty(); }, 10000)) return false;
        if (!GetParam().weConnect && !endpoint.connectTo(msrpPort())) return false;
        if (GetParam().weConnect &&
            !endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
                return !endpoint.events("connected").empty();
            }))
            return false;
        return GetParam().weConnect ? reaches(t, IncomingTransferPtr::Open) : true;
    }
    QJsonObject sendCommand(Interop::SippSession& sipp, int64_t count) {
        return {{"to", QString::fromStdString(ourPath(sipp))},
                {"from", QString::fromStdString(endpointPath(endpointPort()))},
                {"content_type", "application/octet-stream"},
                {"pattern", static_cast<double>(count)},
                {"chunk", 2048},
                {"message_id", "file0000001"}};
    }
    // The pieces in order, each starting where the previous ended.
    QByteArray joined(int64_t first) {
        QByteArray all;
        int64_t next = first;
        for (const FtTest::TransferHeard::Piece& p : heard.pieces) {
            EXPECT_EQ(next, p.position);
            next = p.position + p.data.Length();
            all.append(p.data.Ptr(), p.data.Length());
        }
        return all;
    }
};

TEST_P(FtReceiving, TheWholeFileArrivesInOrderAndTheSessionsEndFails) {
    const int64_t size = 10 * 1000 * 1000;
    const QByteArray file = pattern(0, size);
    const QByteArray digest = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    Interop::SippSession sipp;
    Interop::MsrpEndpoint endpoint;
    const TransferRef t = acceptOffer(sipp, endpoint, size, selectorHash(digest));
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    ASSERT_TRUE(connected(sipp, endpoint, t)) << sipp.finish().output;
    ASSERT_TRUE(endpoint.send(sendCommand(sipp, size)));
    ASSERT_TRUE(spinUntil([&] { return heard.count("completed") > 0; }, 120000))
        << heard.received << " bytes of " << size;
    EXPECT_TRUE(log.contains("IncomingTransfer state 2 to 5"));
    EXPECT_EQ(IncomingTransferPtr::Open, t->getState());
    ASSERT_FALSE(heard.events.empty());
    EXPECT_EQ("opened", heard.events.front());
    const QByteArray received = joined(1);
    EXPECT_EQ(size, received.size());
    EXPECT_EQ(lower(t->getDescriptor()->hash.isEmpty() ? "" : str(t->getDescriptor()->hash)),
              QCryptographicHash::hash(received, QCryptographicHash::Sha1).toHex().toStdString());
    ASSERT_FALSE(heard.percents.empty());
    EXPECT_EQ(100, heard.percents.back());
    for (size_t i = 1; i < heard.percents.size(); ++i) EXPECT_LT(heard.percents[i - 1], heard.percents[i]);
    EXPECT_EQ(0, heard.nonZeroProgressValues);
    EXPECT_EQ(0, heard.count("failed"));

    // sipp's BYE ends the completed transfer with one failure.
    nudge(t);
    expectPassed(sipp);
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 5000));
    spinFor(300);
    EXPECT_EQ(1, heard.count("failed"));
    EXPECT_EQ(std::vector<int>{0}, heard.errors);
    EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
    EXPECT_TRUE(endpoint.violation().empty()) << endpoint.violation();
}

TEST_P(FtReceiving, ASecondMessageIsLoggedAndTheFileGoesOnOnTheFirst) {
    const int64_t size = 200000;
    const QByteArray digest = QCryptographicHash::hash(pattern(0, size), QCryptographicHash::Sha1);
    Interop::SippSession sipp;
    Interop::MsrpEndpoint endpoint;
    const TransferRef t = acceptOffer(sipp, endpoint, size, selectorHash(digest));
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    ASSERT_TRUE(connected(sipp, endpoint, t)) << sipp.finish().output;
    // The first half, a message of another id, then the second half.
    QJsonObject first = sendCommand(sipp, size / 2);
    first["total"] = static_cast<double>(size);
    first["end"] = "+";
    ASSERT_TRUE(endpoint.send(first));
    ASSERT_TRUE(spinUntil([&] { return heard.received > 0; }, 20000)) << qPrintable(endpoint.process().report());
    QJsonObject other = sendCommand(sipp, 100);
    other["message_id"] = "other000001";
    ASSERT_TRUE(endpoint.send(other));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Only expect one message!"); }, 20000))
        << qPrintable(endpoint.process().report());
    QJsonObject rest = sendCommand(sipp, size / 2);
    rest["offset"] = static_cast<double>(size / 2);
    rest["total"] = static_cast<double>(size);
    ASSERT_TRUE(endpoint.send(rest));
    ASSERT_TRUE(spinUntil([&] { return heard.count("completed") > 0; }, 30000));
    const QByteArray received = joined(1);
    EXPECT_EQ(size, received.size());
    EXPECT_EQ(digest, QCryptographicHash::hash(received, QCryptographicHash::Sha1));
    EXPECT_EQ(1u, log.count("Only expect one message!"));
    nudge(t);
    expectPassed(sipp);
}

// The endpoint's message ends with a range missing: the transfer fails, it
// never completes, and what came went on at its place.
TEST_P(FtReceiving, AFileWithARangeMissingFails) {
    const int64_t size = 30000;
    const QByteArray digest = QCryptographicHash::hash(pattern(0, size), QCryptographicHash::Sha1);
    Interop::SippSession sipp;
    Interop::MsrpEndpoint endpoint;
    const TransferRef t = acceptOffer(sipp, endpoint, size, selectorHash(digest), 0, true);
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    ASSERT_TRUE(connected(sipp, endpoint, t)) << sipp.finish().output;
    QJsonObject first = sendCommand(sipp, 10000);
    first["total"] = static_cast<double>(size);
    first["end"] = "+";
    ASSERT_TRUE(endpoint.send(first));
    QJsonObject last = sendCommand(sipp, 10000);
    last["offset"] = static_cast<double>(20000);
    last["total"] = static_cast<double>(size);
    ASSERT_TRUE(endpoint.send(last));
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 30000))
        << heard.received << " bytes\n" << qPrintable(endpoint.process().report());
    EXPECT_EQ(0, heard.count("completed"));
    EXPECT_EQ(1u, log.count("Incoming file transfer failed: the last chunk came with bytes missing"));
    EXPECT_EQ(20000, heard.received);
    for (const FtTest::TransferHeard::Piece& p : heard.pieces)
        EXPECT_EQ(pattern(p.position - 1, static_cast<int64_t>(p.data.Length())),
                  QByteArray(p.data.Ptr(), static_cast<int>(p.data.Length())));
    // The failed file's session is ended from our side.
    EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
    expectPassed(sipp);
}

TEST_P(FtReceiving, PositionsBeyondTwoGibibytesArriveExactly) {
    const int64_t before = int64_t(1) << 32;
    const int64_t size = 50000;
    Interop::SippSession sipp;
    Interop::MsrpEndpoint endpoint;
    const TransferRef t = acceptOffer(sipp, endpoint, before + size,
                                      "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33", 0, true);
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    ASSERT_TRUE(connected(sipp, endpoint, t)) << sipp.finish().output;
    QJsonObject command = sendCommand(sipp, size);
    command["offset"] = static_cast<double>(before);
    ASSERT_TRUE(endpoint.send(command));
    // Only the file's end came: it arrives at its place, and the file,
    // its first 4 GiB missing, fails instead of completing.
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 30000))
        << heard.received << " bytes";
    EXPECT_EQ(0, heard.count("completed"));
    ASSERT_FALSE(heard.pieces.empty());
    EXPECT_EQ(before + 1, heard.pieces.front().position);
    EXPECT_EQ(pattern(before, size), joined(before + 1));
    expectPassed(sipp);
}

INSTANTIATE_TEST_SUITE_P(Setups, FtReceiving,
                         ::testing::Values(Receiving{"active", false}, Receiving{"actpass", true}),
                         [](const ::testing::TestParamInfo<Receiving>& info) {
                             return std::string(info.param.weConnect ? "WeConnect" : "TheyConnect");
                         });

TEST_F(FtIncomingInterop, APartClosingWhileAcceptingFailsOnceWithoutOpening) {
    // actpass: we connect, to a port where nothing listens.
    Interop::SippSession sipp;
    CallerScript script;
    script
        .invite({}, "application/sdp",
                fileSdp("actpass", nowhere(), endpointPath(nowhere()),
                        "name:\"a.txt\" size:10 type:text/plain"))
        .expectFinal(200)
        .pause(1500)
        .bye();
    ASSERT_TRUE(call(sipp, script));
    const TransferRef t = announced();
    ASSERT_FALSE(t.isNull()) << sipp.finish().output;
    t->Accept();
    ASSERT_TRUE(spinUntil([&] { return heard.count("failed") > 0; }, 15000));
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"failed"}, heard.events);
    EXPECT_EQ(std::vector<int>{0}, heard.errors);
    EXPECT_EQ(IncomingTransferPtr::Closed, t->getState());
    sipp.finish();
}

}  // namespace
