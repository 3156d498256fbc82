// The XMPP debug console over a client signed in to prosody on loopback:
// the sign-in's rows without its secrets, a ping sent by hand, a message
// handed to the client as if received, and a script of both.
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppMessage.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/xmpp_console_rows.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

constexpr int kWaitMs = 20000;

class XmppDebugConsoleProsodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        ASSERT_TRUE(m_Prosody.start(m_Folder.path())) << m_Prosody.error().toStdString();
        m_Client.logger()->setLoggingType(QXmppLogger::SignalLogging);
        m_Console = std::make_unique<QML::XmppDebugConsole>(&m_Client, nullptr);
        ASSERT_TRUE(m_Console->isReady());
        QXmppConfiguration configuration;
        configuration.setHost(QStringLiteral("127.0.0.1"));
        configuration.setPort(m_Prosody.port());
        configuration.setDomain(QStringLiteral("localhost"));
        configuration.setUser(QStringLiteral("one"));
        configuration.setPassword(PondrelTest::Prosody::password("one"));
        configuration.setResource(QStringLiteral("console"));
        configuration.setStreamSecurityMode(QXmppConfiguration::TLSDisabled);
        configuration.setUseSASLAuthentication(true);
        m_Client.connectToServer(configuration);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Client.isConnected(); }, kWaitMs));
    }
    void TearDown() override {
        m_Console.reset();
        m_Client.disconnectFromServer();
    }
    QStringList rows() { return PondrelTest::consoleRows(*m_Console); }
    bool anyRow(const QString& text) {
        for (const QString& row : rows())
            if (row.contains(text)) return true;
        return false;
    }
    void press(const char* button, const QString& input) {
        QObject* page = m_Console->rootObject();
        page->property("input").value<QObject*>()->setProperty("text", input);
        QMetaObject::invokeMethod(page, button == QLatin1String("send") ? "sendData" : "receiveData",
                                  Q_ARG(QString, input));
    }

    QTemporaryDir m_Folder;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    PondrelTest::Prosody m_Prosody;
    QXmppClient m_Client;
    std::unique_ptr<QML::XmppDebugConsole> m_Console;
};

TEST_F(XmppDebugConsoleProsodyTest, TheSignInIsListedWithoutItsSecrets) {
    EXPECT_TRUE(anyRow(QStringLiteral("SENT: ")));
    EXPECT_TRUE(anyRow(QStringLiteral("RECEIVED: ")));
    EXPECT_TRUE(anyRow(QStringLiteral("urn:ietf:params:xml:ns:xmpp-sasl")));
    const QString password = PondrelTest::Prosody::password("one");
    const QString plain = QString::fromLatin1(
        (QByteArray(1, '\0') + "one" + QByteArray(1, '\0') + password.toLatin1()).toBase64());
    for (const QString& row : rows()) {
        EXPECT_FALSE(row.contains(password)) << row.toStdString();
        EXPECT_FALSE(row.contains(plain)) << row.toStdString();
    }
}

TEST_F(XmppDebugConsoleProsodyTest, APingSentByHandIsAnswered) {
    press("send", QStringLiteral("<iq type='get' id='p1' to='localhost'><ping xmlns='urn:xmpp:ping'/></iq>"));
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] {
            for (const QString& row : rows())
                if (row.startsWith(QStringLiteral("RECEIVED: ")) && row.contains(QStringLiteral("p1")) &&
                    row.contains(QStringLiteral("result")))
                    return true;
            return false;
        },
        kWaitMs))
        << rows().join(QLatin1Char('\n')).toStdString();
}

TEST_F(XmppDebugConsoleProsodyTest, AReceivedMessageReachesTheClientAndAScriptDoesBoth) {
    QStringList bodies;
    QObject::connect(&m_Client, &QXmppClient::messageReceived,
                     [&](const QXmppMessage& message) { bodies << message.body(); });
    press("receive", QStringLiteral("<message to='one@localhost/console' from='two@localhost/x' type='chat'>"
                                    "<body>hello</body></message>"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return bodies.size() == 1; }, kWaitMs));
    EXPECT_EQ(bodies.first(), QStringLiteral("hello"));

    QFile script(m_Folder.filePath(QStringLiteral("ping.script")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("send <iq type='get' id='p2' to='localhost'><ping xmlns='urn:xmpp:ping'/></iq>\n"
                 "receive <message to='one@localhost/console' from='two@localhost/x' type='chat'>"
                 "<body>again</body></message>\n");
    script.close();
    QMetaObject::invokeMethod(m_Console.get(), "runScript", Q_ARG(QUrl, QUrl::fromLocalFile(script.fileName())));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return bodies.size() == 2; }, kWaitMs));
    EXPECT_EQ(bodies.last(), QStringLiteral("again"));
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] {
            for (const QString& row : rows())
                if (row.startsWith(QStringLiteral("RECEIVED: ")) && row.contains(QStringLiteral("p2"))) return true;
            return false;
        },
        kWaitMs));
}

}  // namespace
