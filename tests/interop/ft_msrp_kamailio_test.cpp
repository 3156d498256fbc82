// kamailio's MSRP module as the receiver of an outgoing file transfer: a
// sipp user agent server answers our offer (uas_msrp.xml) with kamailio's
// MSRP address as the peer's path, and kamailio answers every chunk with
// msrp_reply's 200 (templates/msrp.cfg).
#include <QFile>

#include <string>

#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/msrp_driver_test.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Msrp::OutgoingTransferPtr;
using TestSupport::spinUntil;

class FtToKamailioMsrp : public Interop::MsrpDriverTest {
protected:
    void SetUp() override {
        Interop::MsrpDriverTest::SetUp();
        kamailio = Interop::KamailioState::load();
        ASSERT_TRUE(kamailio.loaded) << "no kamailio state: the fixture did not start it";
        startDriverAndMsrp("ftkam", 4096);
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        ASSERT_TRUE(controller->Initialize(driver.stack(), msrp));
        peerId = str(Ovra::Msrp::generateUriId());
    }
    void TearDown() override {
        if (!t.isNull()) {
            t->Cancel();
            if (!t->m_Part.isNull() && !t->m_Part->m_MsrpSession.isNull())
                t->m_Part->m_MsrpSession->Disconnect();
        }
        waitForMsrpConnectionsToEnd();
        t = nullptr;
        controller = nullptr;
        msrp = nullptr;
        driver.stop();
        Interop::MsrpDriverTest::TearDown();
    }
    // Frames kamailio logged for this case's session, by method.
    size_t logged(const std::string& method) const {
        QFile file(QString::fromStdString(kamailio.log));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        const std::string line = "MSRP frame-in " + method + " session " + peerId;
        const std::string text = file.readAll().toStdString();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    Interop::KamailioState kamailio;
    std::string peerId;
    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    SmartPtr<OutgoingTransferPtr> t;
    FtTest::OutgoingHeard heard;
};

TEST_F(FtToKamailioMsrp, AFileGoesChunkByChunkAndEveryChunkIsAnswered) {
    const std::string port = std::to_string(kamailio.sipPort);
    const std::string answer =
        "v=0\no=sipp 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
        "m=message " + port + " TCP/MSRP *\na=recvonly\n"
        "a=path:msrp://127.0.0.1:" + port + "/" + peerId + ";tcp\na=setup:passive\n"
        "a=accept-types:*\n"
        "a=file-selector:name:\"five.bin\" type:application/octet-stream size:5242880\n";
    Interop::SippSession sipp;
    Interop::SippRun run = this->sipp("uas_msrp.xml", driver.sipPort());
    run.fields = {{"SDP", answer}};
    run.timeoutSeconds = 120;
    ASSERT_TRUE(sipp.start(run));

    const int64_t size = int64_t(5) << 20;
    t = static_cast<OutgoingTransferPtr*>(controller->createOutgoingTransfer().Raw());
    SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
    d->name = Bytes("five.bin");
    d->type = Bytes("application/octet-stream");
    d->size = size;
    t->setDescriptor(d);
    heard.fileSize = size;
    heard.watch(*t.Raw());
    ASSERT_TRUE(t->Start(Ovra::Sip::parseUri(
        bytes("sip:uas@127.0.0.1:" + std::to_string(ports.port(10))))));
    ASSERT_TRUE(spinUntil([&] { return heard.count("completed") + heard.count("failed") > 0; }, 120000))
        << heard.delivered << " bytes delivered\n" << kamailio.logTail() << sipp.finish().output;
    EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), heard.events);
    EXPECT_EQ(size, heard.delivered);
    // The binding request, then one chunk per 4,096 bytes.
    const size_t expected = 1 + static_cast<size_t>(size / 4096);
    EXPECT_TRUE(spinUntil([&] { return logged("SEND") == expected; }, 20000))
        << logged("SEND") << " of " << expected;
    ASSERT_FALSE(t->m_Session.isNull());
    t->m_Session->Close();
    const Interop::SippResult result = sipp.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

}  // namespace
