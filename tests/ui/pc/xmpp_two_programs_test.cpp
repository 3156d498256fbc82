// Two programs, two users, one XMPP server: Alice's program runs in this
// process, Bob's is the peer program beside it on the same display; each
// signs in through its own login window.
#include <QDir>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/secure_prosody.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using TestSupport::spinUntil;

class XmppTwoProgramsTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        const QString error = m_Server.start({{m_Alice, m_AlicePassword}, {m_Bob, m_BobPassword}});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The program's application first: the document server's sockets
        // live on its loop.
        ASSERT_TRUE(startWithStyle());
        ASSERT_TRUE(m_Documents.listen());
        m_Documents.serve(QStringLiteral("/account.json"), m_Server.document());
    }

    void startBob() {
        ASSERT_TRUE(m_BobsProgram.start(m_Documents.url(QStringLiteral("/account.json")), m_Bob, m_BobPassword,
                                        m_Server.caPath()))
            << m_BobsProgram.transcript().toStdString();
    }

    void signInAlice() {
        const QString error = PondrelTest::signInThroughLoginWindow(
            app(), m_Documents.url(QStringLiteral("/account.json")), m_Alice, m_AlicePassword);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QQuickItem* rowOf(const QString& user) {
        return PondrelTest::contactRowOf(app().getMainWindow()->rootObject(), user + QStringLiteral("@localhost"));
    }

    QString iconOf(QQuickItem* row) {
        QQuickItem* icon = row ? PondrelTest::findItem(row, "contactPresenceIcon") : nullptr;
        return icon ? icon->property("source").toString() : QString();
    }

    void saveScreenshot(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name)));
    }

    const QString m_Alice = QStringLiteral("alice");
    const QString m_AlicePassword = QStringLiteral("alice-secret");
    const QString m_Bob = QStringLiteral("bob");
    const QString m_BobPassword = QStringLiteral("bob-secret");
    PondrelTest::SecureProsody m_Server;
    TestSupport::DocumentServer m_Documents;
    PondrelTest::PeerProgram m_BobsProgram;
};

// Bob picks Busy in his program's availability menu; Alice's contact list
// draws his new icon within a second.
TEST_F(XmppTwoProgramsTest, BobsAvailabilityReachesAlicesContactList) {
    ASSERT_NO_FATAL_FAILURE(startBob());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QML::MainWindow* window = app().getMainWindow();
    ASSERT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_present.png")); }, 20000))
        << iconOf(rowOf(m_Bob)).toStdString();
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, rowOf(m_Bob), QStringLiteral("presence_present.png")));

    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("availability Busy"))) << m_BobsProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_busy.png")); }, 1000))
        << iconOf(rowOf(m_Bob)).toStdString();
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, rowOf(m_Bob), QStringLiteral("presence_busy.png")));
    saveScreenshot(window, "xmpp_two_programs_bob_busy.png");

    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("availability Away"))) << m_BobsProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_away.png")); }, 1000))
        << iconOf(rowOf(m_Bob)).toStdString();
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
}

}  // namespace
