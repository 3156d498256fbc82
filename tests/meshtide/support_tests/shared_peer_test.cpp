#include "tests/support/certificate_maker.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/shared_peer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

using TestSupport::PeerProcess;
using TestSupport::SharedPeer;

// One GET over a plain socket: the status line and body of the answer.
QByteArray get(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) return QByteArray();
    socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    TestSupport::spinUntil(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    return answer + socket.readAll();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SharedLighttpd : public ::testing::Test {
protected:
    // Each case asks for its own path and finds its own line in the shared log.
    void servesTheFixedFolder(const QByteArray& caseName) {
        SharedPeer peer(QStringLiteral("lighttpd-static"));
        ASSERT_TRUE(peer.isReady()) << qPrintable(peer.error());
        EXPECT_TRUE(PeerProcess::isAlive(peer.state().pid));
        EXPECT_EQ(readFile(peer.state().folder + "/lighttpd.pid").trimmed().toLongLong(),
                  peer.state().pid);

        const QByteArray answer = get(peer.state().port, "/hello.txt?case=" + caseName);
        EXPECT_TRUE(answer.startsWith("HTTP/1.0 200")) << answer.constData();
        EXPECT_TRUE(answer.endsWith("hello from lighttpd\n")) << answer.constData();
        EXPECT_TRUE(TestSupport::spinUntil(
            [&] { return readFile(peer.state().folder + "/access.log").contains("case=" + caseName); },
            15000));  // lighttpd writes its access log every few seconds
        if (!peer.isOwn()) {
            std::cout << "shared lighttpd pid " << peer.state().pid << std::endl;
        }
    }

    TestSupport::CoreApplication fApp;
};

// Under ctest both cases run at once on the fixture's one lighttpd.
TEST_F(SharedLighttpd, ServesTheFixedFolder) { servesTheFixedFolder("first"); }

TEST_F(SharedLighttpd, ServesTheSameFolderToAnotherCase) { servesTheFixedFolder("second"); }

TEST_F(SharedLighttpd, CaseWithoutAStateFileStartsItsOwnAndStopsIt) {
    QTemporaryDir empty;
    const QByteArray previous = qgetenv("PONDREL_PEER_DIR");
    qputenv("PONDREL_PEER_DIR", empty.path().toUtf8());
    qint64 pid = 0;
    {
        SharedPeer peer(QStringLiteral("lighttpd-static"));
        ASSERT_TRUE(peer.isReady()) << qPrintable(peer.error());
        EXPECT_TRUE(peer.isOwn());
        pid = peer.state().pid;
        EXPECT_TRUE(get(peer.state().port, "/").contains("peer fixture"));
    }
    EXPECT_FALSE(PeerProcess::isAlive(pid));
    qputenv("PONDREL_PEER_DIR", previous);
}

class PeerStart : public ::testing::Test {
protected:
    TestSupport::CoreApplication fApp;
    QTemporaryDir fFolder;
};

TEST_F(PeerStart, PeerThatEndsEarlyFailsWithItsLog) {
    QFile config(fFolder.filePath("broken.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("server.port = \"not a number\n");
    config.close();
    PeerProcess::TLaunch launch;
    launch.program = "lighttpd";
    launch.package = "lighttpd";
    launch.arguments = QStringList{"-D", "-f", config.fileName()};
    launch.folder = fFolder.path();
    launch.port = PeerProcess::freeLoopbackPort();
    launch.lifetimeSeconds = 60;
    launch.deadlineMs = 5000;
    PeerProcess peer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(peer.start(launch));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(peer.error().contains("ended before it answered")) << qPrintable(peer.error());
    EXPECT_TRUE(peer.error().contains("lighttpd log")) << qPrintable(peer.error());
    EXPECT_TRUE(peer.error().contains("broken.conf") || peer.error().contains("parse"))
        << qPrintable(peer.error());
}

TEST_F(PeerStart, PeerThatNeverAnswersFailsAtItsDeadlineWithItsLog) {
    PeerProcess::TLaunch launch;
    launch.program = "sh";
    launch.package = "dash";
    launch.arguments = QStringList{"-c", "echo listening nowhere; exec sleep 30"};
    launch.folder = fFolder.path();
    launch.port = PeerProcess::freeLoopbackPort();
    launch.lifetimeSeconds = 60;
    launch.deadlineMs = 400;
    PeerProcess peer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(peer.start(launch));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(peer.error().contains("did not answer")) << qPrintable(peer.error());
    EXPECT_TRUE(peer.error().contains("listening nowhere")) << qPrintable(peer.error());
    EXPECT_EQ(peer.pid(), 0);
}

TEST_F(PeerStart, MissingProgramNamesItsPackage) {
    PeerProcess::TLaunch launch;
    launch.program = "no-such-peer-program";
    launch.package = "no-such-package";
    launch.folder = fFolder.path();
    PeerProcess peer;
    EXPECT_FALSE(peer.start(launch));
    EXPECT_TRUE(peer.error().contains("Debian package no-such-package")) << qPrintable(peer.error());
}

TEST(CertificateMaker, SelfSignedCertificateCarriesOnlyTheGivenNames) {
    QTemporaryDir folder;
    TestSupport::CertificateMaker maker(folder.path());
    ASSERT_TRUE(maker.makeSelfSigned("server", "127.0.0.1", {"IP:127.0.0.1"}, "Meshtide Test"));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(maker.path("server.pem"));
    ASSERT_EQ(certificates.size(), 1);
    const QSslCertificate& certificate = certificates.first();
    EXPECT_EQ(certificate.issuerInfo(QSslCertificate::Organization), QStringList{"Meshtide Test"});
    EXPECT_EQ(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{"127.0.0.1"});
    const auto names = certificate.subjectAlternativeNames();
    EXPECT_EQ(names.values(QSsl::IpAddressEntry), QStringList{"127.0.0.1"});
    EXPECT_TRUE(names.values(QSsl::DnsEntry).isEmpty());
    EXPECT_TRUE(QFile::exists(maker.path("server.key")));

    ASSERT_TRUE(maker.makeCa("Meshtide Test CA"));
    ASSERT_TRUE(maker.makeServer("signed", "peer", {"IP:127.0.0.1", "IP:127.0.0.2"}));
    const QSslCertificate signedOne = QSslCertificate::fromPath(maker.path("signed.pem")).value(0);
    EXPECT_EQ(signedOne.issuerInfo(QSslCertificate::CommonName), QStringList{"Meshtide Test CA"});
    EXPECT_EQ(signedOne.subjectAlternativeNames().values(QSsl::IpAddressEntry).size(), 2);
}

}  // namespace
