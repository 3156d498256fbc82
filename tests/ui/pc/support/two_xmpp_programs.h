#pragma once

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/menu_choice.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/secure_prosody.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/window_activation.h"
#include "tests/ui/pc/support/window_showing.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// Two programs, two users, one XMPP server: Alice's program runs in the
// case's process, Bob's is the peer program beside it on the same display;
// each signs in through its own login window. Base is the fixture the
// case's program comes from (a StartedProgram); startXmpp() starts the
// server and the program.
template <class Base>
class XmppProgramsOn : public Base {
protected:
    // With rooms, the account has the server's multi-user chat.
    void startXmpp(bool rooms = false) {
        m_Rooms = rooms;
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        const QString error = m_Server.start({{m_Alice, m_AlicePassword}, {m_Bob, m_BobPassword}});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The program's application first: the document server's sockets
        // live on its loop.
        ASSERT_TRUE(this->startWithStyle());
        ASSERT_NO_FATAL_FAILURE(serveAccount());
    }
    // Alice quits, as the user does, and starts the program again: the
    // account's document is served anew on its loop.
    void quitAndStartAgain() {
        ASSERT_TRUE(this->signOutAndQuit());
        ASSERT_TRUE(this->start());
        ASSERT_NO_FATAL_FAILURE(serveAccount());
    }
    // A document server on the program's loop, with the account's document.
    void serveAccount() {
        m_Documents = std::make_unique<TestSupport::DocumentServer>();
        ASSERT_TRUE(m_Documents->listen());
        m_Documents->serve(QStringLiteral("/account.json"), m_Server.document(m_Rooms));
    }

    void startBob() {
        ASSERT_TRUE(m_BobsProgram.start(m_Documents->url(QStringLiteral("/account.json")), m_Bob, m_BobPassword,
                                        m_Server.caPath()))
            << m_BobsProgram.transcript().toStdString();
    }

    void signInAlice() {
        const QString error = PondrelTest::signInThroughLoginWindow(
            this->app(), m_Documents->url(QStringLiteral("/account.json")), m_Alice, m_AlicePassword);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Sends Bob's program the command and fails the case when it answers an
    // error.
    void bobDoes(const QString& command) {
        ASSERT_TRUE(m_BobsProgram.run(command)) << m_BobsProgram.transcript().toStdString();
    }

    QQuickItem* rowOf(const QString& user) {
        return PondrelTest::contactRowOf(this->app().getMainWindow()->rootObject(), user + QStringLiteral("@localhost"));
    }

    QString iconOf(QQuickItem* row) {
        QQuickItem* icon = row ? PondrelTest::findItem(row, "contactPresenceIcon") : nullptr;
        return icon ? icon->property("source").toString() : QString();
    }

    void saveScreenshot(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name)));
    }

    // Right-clicks the row of the contact with that user's chat address and
    // picks the menu's entry.
    void pickFromContactMenu(const QString& user, const QString& entry) {
        pickFromRowMenu([&] { return rowOf(user); }, entry);
    }
    // The same for the row that row() finds.
    template <class Row>
    void pickFromRowMenu(Row row, const QString& entry) {
        QML::MainWindow* window = this->app().getMainWindow();
        PondrelTest::chooseFromMenu(
            window,
            [&] {
                QQuickItem* shown = row();
                ASSERT_TRUE(shown);
                QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                                  shown->mapToScene(QPointF(shown->width() / 2, shown->height() / 2)).toPoint());
            },
            entry);
    }

    // The visible communication window that shows the text, or null.
    static QML::CommunicationsWindow* windowShowing(const QString& text) {
        return PondrelTest::windowShowing<QML::CommunicationsWindow>(text);
    }

    const QString m_Alice = QStringLiteral("alice");
    const QString m_AlicePassword = QStringLiteral("alice-secret");
    const QString m_Bob = QStringLiteral("bob");
    const QString m_BobPassword = QStringLiteral("bob-secret");
    PondrelTest::SecureProsody m_Server;
    std::unique_ptr<TestSupport::DocumentServer> m_Documents;
    PondrelTest::PeerProgram m_BobsProgram;
    bool m_Rooms = false;
};

class TwoXmppPrograms : public XmppProgramsOn<StartedProgram> {
protected:
    void SetUp() override { startXmpp(); }
};

}  // namespace PondrelTest
