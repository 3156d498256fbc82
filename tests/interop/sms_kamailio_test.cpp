// The SMS codec against kamailio's smsops module, the SMS centre of the
// CTest fixture's kamailio (templates/smsops.cfg): kamailio reads the frames
// we build, and we read the frames kamailio builds.
#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QUdpSocket>
#include <string>

#include "ovra/sip/mesparser.h"
#include "ovra/sms/sms.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"

namespace {

using Interop::KamailioState;

// The explicit length keeps zero bytes inside a frame, and the hex form lets a binary body travel
// to the peer script as a command-line argument.
std::string hexOf(const Ovra::Bytes& b) {
    return QByteArray(b.Ptr(), static_cast<int>(b.Length())).toHex().toStdString();
}

class SmsCentre : public Interop::InteropTest {
protected:
    void SetUp() override {
        Interop::InteropTest::SetUp();
        state = KamailioState::load();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // ports and the log path in state unchecked.
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
    }

    // A MESSAGE from the Python peer to a user of kamailio; the Call-ID it
    // went out with, empty unless the answer was 2xx.
    std::string send(const std::string& user, const std::string& bodyHex,
                     const std::string& header = "") {
        QStringList arguments{QString::fromStdString(std::string(PONDREL_INTEROP_PEERS) +
                                                     "/sip_message.py"),
                              "--to", QString::number(state.sipPort), "--user",
                              QString::fromStdString(user), "--body-hex",
                              QString::fromStdString(bodyHex)};
        if (!header.empty()) arguments << "--header" << QString::fromStdString(header);
        QProcess peer;
        peer.start("python3", arguments);
        // Blocks for up to 30 s and is also false when python3 cannot be started. The empty result
        // makes the callers' checks fail.
        if (!peer.waitForFinished(30000)) return "";
        const QString out = QString::fromUtf8(peer.readAllStandardOutput());
        // EXPECT, since the fatal ASSERT macros only compile in functions returning void; the exit
        // code is therefore tested again below.
        EXPECT_EQ(peer.exitCode(), 0) << out.toStdString() << state.logTail();
        const int at = out.indexOf("Call-ID: ");
        // Takes everything after the 9 characters of "Call-ID: ", so the Call-ID has to be the
        // last thing the script prints; trimmed() drops the line break.
        return at < 0 || peer.exitCode() != 0 ? "" : out.mid(at + 9).trimmed().toStdString();
    }

    // kamailio's line of what smsops read from the MESSAGE with that Call-ID.
    std::string readLine(const std::string& callId) const {
        QFile file(QString::fromStdString(state.log));
        if (!file.open(QIODevice::ReadOnly)) return "";
        // The closing space makes the Call-ID match whole: "ab" does not find the line of "abc".
        const std::string marker = "SMSREAD ci=" + callId + " ";
        for (const QByteArray& line : file.readAll().split('\n')) {
            const std::string text = line.toStdString();
            const size_t at = text.find(marker);
            // The first match wins, and the whole rest of the line is returned, so a test's
            // comparison also fails on a field too many.
            if (at != std::string::npos) return text.substr(at + marker.size());
        }
        return "";
    }

    // The body of the MESSAGE kamailio sends to our socket for a "build-"
    // user, taken out with our SIP parser.
    Ovra::Bytes built(const std::string& user, const std::string& triggerHex = "") {
        QUdpSocket sink;
        // Bound before the trigger goes out: kamailio's MESSAGE may arrive while send() still
        // blocks, and the system then holds it for this socket.
        if (!sink.bind(QHostAddress::LocalHost, ports.port(1))) return Ovra::Bytes();
        const std::string deliverTo =
            "X-Deliver-To: sip:sink@127.0.0.1:" + std::to_string(ports.port(1));
        if (send(user, triggerHex, deliverTo).empty()) return Ovra::Bytes();
        // A datagram that came during send() is already pending; waiting for a new one without
        // looking first could time out with the frame in hand.
        if (!sink.hasPendingDatagrams() && !sink.waitForReadyRead(10000)) return Ovra::Bytes();
        QByteArray datagram(static_cast<int>(sink.pendingDatagramSize()), '\0');
        sink.readDatagram(datagram.data(), datagram.size());
        Ovra::Sip::Parser parser(true);
        // Empty bytes stand for a failure at whichever step, so callers assert on isEmpty() before
        // they parse.
        if (!parser.ConsumeDatagram(Ovra::Bytes::Copy(datagram.constData(), datagram.size())) ||
            !parser.keptMessage())
            return Ovra::Bytes();
        EXPECT_EQ(parser.keptMessage()->getContentType().Value(), "application/vnd.3gpp.sms");
        return parser.keptMessage()->getBody();
    }

    KamailioState state;
};

TEST_F(SmsCentre, ReadsTheFramesWeBuild) {
    // The two references differ so that a mix-up shows: 1 comes back as rp-ref and 2 as tp-ref.
    // Likewise 4412 is rp-dest, 1234 is tp-dest, and 0xA7 is read as validity=167.
    const Ovra::Bytes submit = Ovra::SMS::text2sms(Ovra::Bytes("4412"), false, Ovra::Bytes("1234"),
                                                   true, 1, 2, Ovra::Bytes("Hi"), 0xA7, false);
    const std::string submitId = send("smsc", hexOf(submit));
    ASSERT_FALSE(submitId.empty());
    EXPECT_EQ(readLine(submitId), "rp-type=0 rp-ref=1 rp-dest=4412 tp-type=1 tp-ref=2 "
                                  "tp-dest=1234 coding=4 validity=167")
        << state.logTail();

    const std::string ackId = send("smsc", hexOf(Ovra::SMS::ConstructRpAckSmsDeliverReport(5)));
    ASSERT_FALSE(ackId.empty());
    // Only RP fields are expected here; a tp- field in the line would break the equality.
    EXPECT_EQ(readLine(ackId), "rp-type=2 rp-ref=5") << state.logTail();
}

TEST_F(SmsCentre, ItsDeliveriesReadAsText) {
    for (const char* user : {"build-gsm", "build-ucs2"}) {
        // Names the user in each failure message, as both passes run the same checks.
        SCOPED_TRACE(user);
        Ovra::Bytes frame = built(user);
        ASSERT_FALSE(frame.isEmpty()) << state.logTail();
        Ovra::SMS::SmsParserPtr parser;
        ASSERT_TRUE(parser.ParseIncoming(frame));
        EXPECT_EQ(parser.RpType(), Ovra::SMS::RP_N_MS_DATA);
        EXPECT_EQ(parser.RpMessageReference(), 42);
        EXPECT_EQ(parser.RpOrigAddr(), "4412");
        EXPECT_EQ(parser.TpType(), Ovra::SMS::TP_N_MS_SMS_DELIVER);
        EXPECT_EQ(parser.TpOrigAddr(), "1234");
        EXPECT_EQ(parser.ToText(), "Hi");
        EXPECT_TRUE(parser.m_MessageComplete);
    }
}

TEST_F(SmsCentre, ItsAcknowledgementNamesOurReference) {
    // RP reference 0x2A and TP reference 3 differ, so the last check proves that the
    // acknowledgement took up the RP one.
    const Ovra::Bytes submit = Ovra::SMS::text2sms(Ovra::Bytes("4412"), false, Ovra::Bytes("1234"),
                                                   true, 0x2A, 3, Ovra::Bytes("Hi"), 0xA7, false);
    // The submit is the body of the triggering MESSAGE; the acknowledgement comes back as a
    // MESSAGE of its own to the sink.
    Ovra::Bytes frame = built("build-ack", hexOf(submit));
    ASSERT_FALSE(frame.isEmpty()) << state.logTail();
    Ovra::SMS::SmsParserPtr parser;
    ASSERT_TRUE(parser.ParseIncoming(frame));
    EXPECT_EQ(parser.RpType(), Ovra::SMS::RP_N_MS_ACK);
    EXPECT_EQ(parser.RpMessageReference(), 0x2A);
}

}  // namespace
