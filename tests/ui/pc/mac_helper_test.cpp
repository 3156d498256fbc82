#include <QFile>
#include <QProcess>
#include <QSslError>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/mac/dock.h"
#include "platform/mac/trust_store.h"
#include "tests/support/gui_application.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "trust/ca_list.h"
#include "ui/pc/Utils/mac_helper.h"

namespace {

// Runs openssl with the arguments in the folder; true when it succeeded.
bool openssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

// A test CA, a server certificate for 127.0.0.1 signed by it, and a real
// openssl s_server on loopback that presents that certificate.
class CertificateImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        ASSERT_TRUE(m_Dir.isValid());
        const QString d = m_Dir.path();
        ASSERT_TRUE(openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                "-subj", "/CN=Pondrel Test CA", "-keyout", "ca.key", "-out",
                                "ca.pem", "-addext", "basicConstraints=critical,CA:TRUE",
                                "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
        ASSERT_TRUE(openssl(d, {"req", "-newkey", "rsa:2048", "-nodes", "-subj",
                                "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr"}));
        QFile ext(m_Dir.filePath("ext.cnf"));
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        ext.close();
        ASSERT_TRUE(openssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                                "ca.key", "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf",
                                "-out", "server.pem"}));
        ASSERT_TRUE(QDir(d).mkdir("trusted") && QDir(d).mkdir("denied"));
        qputenv("PONDREL_TRUSTED_CERTS_DIR", m_Dir.filePath("trusted").toUtf8());
        qputenv("PONDREL_DENIED_CERTS_DIR", m_Dir.filePath("denied").toUtf8());
        startServer();
    }

    void TearDown() override {
        if (m_Server.state() != QProcess::NotRunning) {
            m_Server.kill();
            m_Server.waitForFinished(5000);
        }
        qunsetenv("PONDREL_TRUSTED_CERTS_DIR");
        qunsetenv("PONDREL_DENIED_CERTS_DIR");
    }

    void startServer() {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        m_Port = probe.serverPort();
        probe.close();
        m_Server.setWorkingDirectory(m_Dir.path());
        m_Server.setProcessChannelMode(QProcess::MergedChannels);
        m_Server.start("openssl", {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(m_Port),
                                   "-cert", "server.pem", "-key", "server.key", "-www"});
        ASSERT_TRUE(m_Server.waitForStarted(10000)) << "openssl s_server did not start";
        QByteArray output;
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] {
                output += m_Server.readAll();
                return output.contains("ACCEPT") || m_Server.state() == QProcess::NotRunning;
            },
            15000));
        ASSERT_TRUE(output.contains("ACCEPT")) << output.toStdString();
    }

    void place(const char* folder) {
        ASSERT_TRUE(QFile::copy(m_Dir.filePath("ca.pem"), m_Dir.filePath(folder) + "/ca.pem"));
    }

    // Connects and reports whether the handshake succeeded, with its errors.
    // A bare Qt socket takes the default list as it is when it is made, so
    // it waits for the load first; a socket of libovra's or libmeshtide's is
    // made at once and prepared just before its handshake.
    enum class Socket { Bare, OfTheLibraries };
    bool connectToServer(QList<QSslError::SslError>* errors, Socket kind = Socket::Bare) {
        if (kind == Socket::Bare) Mac::TrustStore::waitUntilLoaded();
        QSslSocket socket;
        if (kind == Socket::OfTheLibraries) Trust::CaList::prepareHandshake(socket);
        bool encrypted = false;
        bool failed = false;
        QObject::connect(&socket, &QSslSocket::encrypted, [&] { encrypted = true; });
        QObject::connect(&socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors),
                         [&](const QList<QSslError>& list) {
                             for (const QSslError& e : list) *errors << e.error();
                         });
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, [&] { failed = true; });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_Port);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return encrypted || failed; }, 15000));
        return encrypted;
    }

    QTemporaryDir m_Dir;
    QProcess m_Server;
    quint16 m_Port = 0;
};

TEST_F(CertificateImportTest, TheTrustedFolderCaVerifiesTheServer) {
    place("trusted");
    Utils::MacHelper::addSslCertificatesFromKeyChainsToQSslSocket();
    QList<QSslError::SslError> errors;
    EXPECT_TRUE(connectToServer(&errors));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CertificateImportTest, WithoutTheCaTheIssuerIsUnknown) {
    Utils::MacHelper::addSslCertificatesFromKeyChainsToQSslSocket();
    QList<QSslError::SslError> errors;
    EXPECT_FALSE(connectToServer(&errors));
    EXPECT_TRUE(errors.contains(QSslError::UnableToGetLocalIssuerCertificate));
    EXPECT_FALSE(errors.contains(QSslError::HostNameMismatch));
}

// The system store held back until a connection waits for it.
QList<QSslCertificate> systemStoreHeldUntilAConnectionWaits() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Trust::CaList::waitingCallers() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return {};
}

// Start-up reads the store in the background: a connection of the libraries
// made meanwhile decides on the finished list, where the trusted folder's CA
// verifies the server and the same CA in the denied folder too is refused.
TEST_F(CertificateImportTest, AConnectionMadeWhileTheStoreLoadsWaitsForTheFinishedList) {
    place("trusted");
    for (const bool denied : {false, true}) {
        SCOPED_TRACE(denied ? "trusted and denied" : "trusted");
        if (denied) place("denied");
        Mac::TrustStore::loadInBackground(&systemStoreHeldUntilAConnectionWaits);
        QList<QSslError::SslError> errors;
        EXPECT_EQ(connectToServer(&errors, Socket::OfTheLibraries), !denied);
        EXPECT_EQ(errors.contains(QSslError::UnableToGetLocalIssuerCertificate), denied);
    }
}

TEST_F(CertificateImportTest, ADeniedCertificateIsNeverTrusted) {
    place("trusted");
    place("denied");
    Utils::MacHelper::addSslCertificatesFromKeyChainsToQSslSocket();
    QList<QSslError::SslError> errors;
    EXPECT_FALSE(connectToServer(&errors));
    EXPECT_TRUE(errors.contains(QSslError::UnableToGetLocalIssuerCertificate));
}

class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        ASSERT_TRUE(m_Dir.isValid());
    }
    QString write(const QByteArray& text) {
        const QString path = m_Dir.filePath("com.apple.launchservices.secure.plist");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
};

const QByteArray kHandlers = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>LSHandlers</key>
  <array>
    <dict>
      <key>LSHandlerURLScheme</key><string>VORQ</string>
      <key>LSHandlerRoleAll</key><string>com.example.first</string>
    </dict>
    <string>not a dictionary</string>
    <dict>
      <key>LSHandlerURLScheme</key><string>mailto</string>
      <key>LSHandlerRoleAll</key><string>com.example.mail</string>
    </dict>
    <dict>
      <key>LSHandlerPreferredVersions</key><dict><key>LSHandlerRoleAll</key><string>-</string></dict>
      <key>LSHandlerURLScheme</key><string>vorq</string>
      <key>LSHandlerRoleAll</key><string>com.halcyra.pondrel</string>
      <key>Flag</key><true/>
    </dict>
  </array>
</dict>
</plist>
)";

TEST_F(PreferencesFileTest, TheLaterOfTwoMatchesWinsIgnoringCase) {
    const QString file = write(kHandlers);
    EXPECT_EQ(Utils::MacHelper::lookupValueForKeyFromPreferencesPlist(file, "LSHandlerURLScheme",
                                                                      "Vorq"),
              QStringLiteral("com.halcyra.pondrel"));
    EXPECT_EQ(m_Log.count("Found handled: "), 2u);
    EXPECT_TRUE(m_Log.contains("Found handled: com.halcyra.pondrel for Vorq"));
    EXPECT_EQ(Utils::MacHelper::lookupValueForKeyFromPreferencesPlist(file, "LSHandlerURLScheme",
                                                                      "MAILTO"),
              QStringLiteral("com.example.mail"));
}

TEST_F(PreferencesFileTest, NoMatchOrNoFileGivesNothing) {
    const struct {
        QByteArray text;
        const char* value;
    } cases[] = {{kHandlers, "https"},
                 {"<plist><dict><key>LSHandlers</key><array>", "vorq"},  // truncated
                 {"bplist00\x01\x02", "vorq"}};                        // binary
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Utils::MacHelper::lookupValueForKeyFromPreferencesPlist(
                      write(c.text), "LSHandlerURLScheme", c.value),
                  QString());
    }
    EXPECT_EQ(Utils::MacHelper::lookupValueForKeyFromPreferencesPlist(
                  m_Dir.filePath("absent.plist"), "LSHandlerURLScheme", "vorq"),
              QString());
}

TEST(WindowHelpers, MissingWindowsAreReported) {
    TestSupport::EnsureGuiApplication();
    EXPECT_FALSE(Utils::WindowHandler::setTopMost(0, true));
    EXPECT_EQ(Utils::MacHelper::windowId(0), -1);

    QWindow window;
    window.create();
    const unsigned int handle = static_cast<unsigned int>(window.winId());
    EXPECT_EQ(Utils::MacHelper::windowId(handle), static_cast<qint64>(window.winId()));
    EXPECT_TRUE(Utils::WindowHandler::setTopMost(handle, true));
    EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Utils::WindowHandler::setTopMost(handle, false));
    EXPECT_FALSE(window.flags() & Qt::WindowStaysOnTopHint);
}

TEST(WindowHelpers, PlainUrlsComeBackUnchanged) {
    TestSupport::EnsureGuiApplication();
    for (const char* text : {"file:///tmp/a.txt", "https://example.org/x"})
        EXPECT_EQ(Utils::MacHelper::convertUrl(QUrl(text)), QUrl(text));
}

}  // namespace
