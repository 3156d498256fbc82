// The harness itself: peers that fail are reported in time with their logs,
// sipp against the stack, the driver and its record, the secret check.
#include <gtest/gtest-spi.h>
#include <signal.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUdpSocket>
#include <functional>
#include <string>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/schedule_check.h"

namespace {

using Interop::Description;
using Interop::Driver;
using TestSupport::PeerProcess;
using Interop::PythonPeer;

// The failures the code reports, kept from the running test.
std::vector<std::string> failuresOf(const std::function<void()>& code) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        code();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

bool anyHas(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

class Harness : public Interop::InteropTest {};

TEST_F(Harness, KamailioThatRefusesItsConfigurationFailsWithItsLog) {
    PeerProcess launcher("kamailio-launcher");
    const std::string state = launcher.folder().toStdString() + "/kamailio.json";
    ASSERT_TRUE(Interop::startProgram(launcher, "python3",
                               {Interop::interopSourceDir() + "/peers/kamailio.py", "up", "--state",
                                state, "--config", "broken.cfg"},
                               "python3"));
    ASSERT_TRUE(launcher.waitForExit(30000));
    EXPECT_EQ(1, launcher.exitCode());
    const std::string log = launcher.log().toStdString();
    EXPECT_NE(std::string::npos, log.find("kamailio exited")) << log;
    EXPECT_NE(std::string::npos, log.find("no_such_module_for_the_interop_tests")) << log;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(state)));
}

TEST_F(Harness, PeerThatNeverBecomesReadyFailsWithItsLog) {
    // The port is taken, so the peer stops with Python's error.
    QUdpSocket taken;
    ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, ports.port(0)));
    PythonPeer peer;
    bool started = true;
    const auto failures = failuresOf([&] { started = peer.start(ports.port(0)); });
    EXPECT_FALSE(started);
    EXPECT_TRUE(anyHas(failures, "did not become ready")) << failures.size();
    EXPECT_TRUE(anyHas(failures, "Address already in use"));
    EXPECT_FALSE(peer.process().groupAlive());

    // A program that never says it is ready is stopped at the deadline.
    PeerProcess silent("silent");
    ASSERT_TRUE(Interop::startProgram(silent, "sleep", {"60"}, "coreutils"));
    EXPECT_FALSE(silent.waitForLog("READY", 500));
    EXPECT_TRUE(silent.stop());
    EXPECT_FALSE(silent.groupAlive());
}

TEST_F(Harness, SippScenarioThatWaitsInVainFails) {
    Interop::SippRun run;
    run.scenario = "wait_for_invite.xml";
    run.remote = "127.0.0.1:" + std::to_string(ports.port(10));
    run.port = ports.port(1);
    run.mediaPort = ports.port(2);
    run.controlPort = ports.port(5);
    run.timeoutSeconds = 2;
    Interop::SippResult result;
    failuresOf([&] { result = Interop::runSipp(run); });
    EXPECT_FALSE(result.passed);
    EXPECT_NE(0, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("log of sipp")) << result.output;
}

class StackUnderTest : public Interop::InteropTest {
protected:
    Description description() {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-secret";
        addSecret(d.password);
        d.serverPort = ports.port(30);
        d.firstPort = ports.first();
        return d;
    }
};

TEST_F(StackUnderTest, SippSeesTheViaMismatchAnswer) {
    Driver driver;
    ASSERT_TRUE(driver.start(description()));
    Interop::SippRun run = sipp("options_via_tcp_over_udp.xml", driver.sipPort());
    run.fields = {{"SIPP_PORT", std::to_string(ports.port(10))}};
    const Interop::SippResult result = Interop::runSipp(run);
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(log.contains("Protocol mismatch, received over Udp, Via says otherwise"));
    driver.stop();
}

TEST_F(StackUnderTest, DriverRunsTheStackAndRecordsWhatItSignals) {
    PythonPeer server("server");
    ASSERT_TRUE(server.start(ports.port(30)));
    Description d = description();
    d.udpKeepaliveSeconds = 2;
    d.udpKeepalivePayload = "ping\r\n\r\n";
    Driver driver;
    ASSERT_TRUE(driver.start(d));

    const Ovra::Sip::ServerSettings& s = driver.stack()->m_ServerSettings;
    EXPECT_EQ(100u, s.getSipTimerT1());
    EXPECT_EQ(400u, s.getSipTimerT2());
    EXPECT_EQ(500u, s.getSipTimerT4());
    EXPECT_EQ(2, s.getUDPKeepaliveInterval());
    EXPECT_TRUE(s.useUDPKeepalive());
    EXPECT_EQ("example.test", std::string(s.getSipDomain().Ptr(), s.getSipDomain().Length()));
    EXPECT_EQ(ports.first(), driver.sipPort());
    EXPECT_TRUE(driver.stack()->getAuthenticator(Ovra::Bytes("example.test"), Ovra::Sip::AuthServer).Raw());

    ASSERT_TRUE(server.waitForRecords(1, 4000));
    EXPECT_EQ("ping\r\n\r\n", server.records()[0].data);
    EXPECT_EQ(ports.first(), server.records()[0].fromPort);

    driver.stack()->requestFailover();
    driver.stop();
    const auto& events = driver.events();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("initialized", events[0].name);
    EXPECT_EQ("proxyLost", events[1].name);
    EXPECT_EQ("terminated", events[2].name);
    EXPECT_LE(events[0].at.DifferenceInMilliseconds(events[1].at) + 0, 10000u);
    EXPECT_FALSE(events[1].at.AgeInMilliseconds() < events[2].at.AgeInMilliseconds());

    std::vector<std::string> names;
    for (const QByteArray& line : QByteArray::fromStdString(driver.jsonLines()).split('\n'))
        if (!line.isEmpty()) names.push_back(QJsonDocument::fromJson(line).object()["event"].toString().toStdString());
    EXPECT_EQ((std::vector<std::string>{"initialized", "proxyLost", "terminated"}), names);
}

TEST_F(StackUnderTest, RecordProgramPrintsJsonLines) {
    PythonPeer server("server");
    ASSERT_TRUE(server.start(ports.port(30)));
    QProcess program;
    program.start(QString::fromLocal8Bit(INTEROP_DRIVER_RECORD),
                  {"--server-port", QString::number(ports.port(30)), "--first-port",
                   QString::number(ports.first()), "--seconds", "3", "--keepalive", "1"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(0, program.exitCode()) << program.readAllStandardError().constData();
    std::vector<std::string> names;
    for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        ASSERT_FALSE(o.isEmpty()) << line.constData();
        EXPECT_TRUE(o.contains("ms"));
        names.push_back(o["event"].toString().toStdString());
    }
    EXPECT_EQ((std::vector<std::string>{"initialized", "terminated"}), names);
    EXPECT_GE(server.records().size(), 1u);
}

TEST(SecretCheck, FindsEachKindOfSecretPlanted) {
    const std::string password = "planted-password-9";
    const struct {
        const char* name;
        std::string line;
        const char* finding;
    } planted[] = {
        {"password", "Writing REGISTER with " + password, "the run's password"},
        {"authorization", "Writing INVITE sip:a@b SIP/2.0\r\nAuthorization: Digest response=\"ab\"\r\n",
         "an authorization value in the clear"},
        {"proxy-authorization", "x Proxy-Authorization: Digest response=\"ab\"",
         "an proxy-authorization value in the clear"},
        {"crypto", "Writing INVITE\r\n\r\nv=0\r\na=crypto:1 AES inline:KEYKEY|2^20\r\n",
         "inline key in the clear"},
        {"k=clear", "Received request\nv=0\nk=clear:opensesame\n", "\"k=\" key in the clear"},
        {"k=base64", "k=base64:c2VjcmV0", "\"k=\" key in the clear"},
    };
    for (const auto& p : planted) {
        SCOPED_TRACE(p.name);
        const auto failures =
            failuresOf([&] { Interop::expectNoSecrets({p.line}, {password}); });
        ASSERT_EQ(1u, failures.size());
        EXPECT_NE(std::string::npos, failures[0].find(p.finding)) << failures[0];
    }
    // The masked forms pass.
    const std::vector<std::string> clean = {
        "Writing INVITE\r\nAuthorization: *******************\r\n",
        "a=crypto:1 AES inline:******|2^20;inline:****\r\nk=clear:*****\r\nk=base64:****",
        "no secret here: authorization header added"};
    EXPECT_TRUE(Interop::findSecrets(clean, {password}).empty());
}

TEST_F(StackUnderTest, StackLogsPassTheSecretCheck) {
    // The stack's own log form of a request with every kind of secret.
    Driver driver;
    ASSERT_TRUE(driver.start(description()));
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::RequestPtr> invite =
        driver.stack()->createRequest(Ovra::Bytes("INVITE"));
    invite->setRequestUri(Ovra::Sip::parseUri(Ovra::Bytes("sip:bob@127.0.0.1")));
    invite->addCustomHeader(Ovra::Bytes("Authorization"), Ovra::Bytes("Digest response=\"0123\""));
    invite->setBody(Ovra::Bytes("v=0\r\na=crypto:1 AES inline:KEYKEY|2^20\r\nk=clear:abc\r\n"));
    OVRA_LOG_AT("tests/interop", Ovra::Core::Logging::LevelInfo, "SipLogger")
        << "Writing " << Ovra::Sip::Writer(invite);
    EXPECT_TRUE(log.contains("Writing INVITE"));
    EXPECT_TRUE(Interop::findSecrets(log.messages(), {}).empty());
    driver.stop();
}

}  // namespace

namespace {

TEST(ScheduleCheck, GapsWithinTheirWindowAndNothingExtra) {
    const std::vector<double> timerE = {100, 200, 400, 400};  // T1 100, T2 400
    const struct {
        const char* name;
        std::vector<double> arrivals;
        double giveUp;
        size_t problems;
    } cases[] = {
        {"on time", {100, 300, 700, 1100}, 5000, 0},
        {"late within 200 ms", {290, 490, 890, 1480}, 5000, 0},
        {"just early enough", {90, 270, 630, 990}, 5000, 0},
        {"too early", {80, 280, 680, 1080}, 5000, 1},
        {"too late", {100, 520, 920, 1320}, 5000, 1},
        {"last missing close to the give-up", {100, 300, 700}, 1200, 0},
        {"last missing long before the give-up", {100, 300, 700}, 1400, 1},
        {"one extra", {100, 300, 700, 1100, 1500}, 5000, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.problems, TestSupport::scheduleProblems(0, c.arrivals, timerE, c.giveUp).size())
            << c.name;
    }
}

}  // namespace

#include <QDateTime>
#include <QSslCertificate>

#include "tests/support/tls_server.h"

namespace {

TEST(HarnessCertificates, NamesPerCertificateAndAnExpiredVariant) {
    TestSupport::TlsServer::Certificate harness;
    harness.subjectAltNames = QStringList{QStringLiteral("DNS:example.test"), QStringLiteral("IP:127.0.0.1")};
    TestSupport::TlsServer fresh;
    ASSERT_TRUE(fresh.makeCertificates(harness));
    const QList<QSslCertificate> made = QSslCertificate::fromPath(fresh.certificatePath());
    ASSERT_EQ(1, made.size());
    const auto names = made[0].subjectAlternativeNames();
    EXPECT_EQ(QStringList{"example.test"}, QStringList(names.values(QSsl::DnsEntry)));
    EXPECT_EQ(QStringList{"127.0.0.1"}, QStringList(names.values(QSsl::IpAddressEntry)));
    EXPECT_GT(made[0].expiryDate(), QDateTime::currentDateTimeUtc());

    harness.expired = true;
    TestSupport::TlsServer old;
    ASSERT_TRUE(old.makeCertificates(harness));
    const QList<QSslCertificate> expired = QSslCertificate::fromPath(old.certificatePath());
    ASSERT_EQ(1, expired.size());
    EXPECT_LT(expired[0].expiryDate(), QDateTime::currentDateTimeUtc());
}

}  // namespace
