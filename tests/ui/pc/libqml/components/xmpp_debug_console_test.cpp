// The XMPP debug console offscreen over a client that is not connected: its
// readiness, its rows and filters, the masking of secrets, its keys and
// buttons, and script files.
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmppClient.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

class XmppDebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Console = new QML::XmppDebugConsole(&m_Client, nullptr);
    }
    void TearDown() override { delete m_Console.data(); }
    QStringList rows() { return PondrelTest::visibleTexts(m_Console->contentItem(), "trafficRow"); }
    void log(QXmppLogger::MessageType type, const QString& text) {
        QMetaObject::invokeMethod(&m_Client, "logMessage", Q_ARG(QXmppLogger::MessageType, type), Q_ARG(QString, text));
    }
    QQuickItem* find(const char* name) { return PondrelTest::findItem(m_Console->contentItem(), name); }
    void uncheck(const char* name) { find(name)->setProperty("checked", false); }

    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QXmppClient m_Client;
    QPointer<QML::XmppDebugConsole> m_Console;
};

TEST_F(XmppDebugConsoleTest, ReadyOverTheClientsStreamAndOpeningEitherWay) {
    EXPECT_TRUE(m_Console->isReady());
    EXPECT_TRUE(m_Log.contains("Xmpp debug console is ready. for action."));
    EXPECT_EQ(m_Console->title(), QStringLiteral("Debug Console"));
    EXPECT_TRUE(m_Console->isAlwaysOnTop());
    EXPECT_EQ(m_Console->size(), QSize(800, 600));
    QML::XmppDebugConsole without(nullptr);
    EXPECT_FALSE(without.isReady());
    EXPECT_TRUE(m_Log.contains("Xmpp debug console is not ready for action."));
    EXPECT_NE(without.rootObject(), nullptr);
}

TEST_F(XmppDebugConsoleTest, FilteredStanzasLeaveAnInformationRowUntilTheirSwitchIsOff) {
    const struct {
        const char* stanza;
        const char* dropped;
        const char* box;
    } cases[] = {
        {"<iq><vCard xmlns='vcard-temp'/></iq>", "INFO: Dropped vcard stanza.", "hideVcard"},
        {"<iq><query xmlns='jabber:iq:private'><storage xmlns='private-storage'/></query></iq>",
         "INFO: Dropped private-storage stanza.", "hidePrivateStorage"},
        {"<iq><query xmlns='http://jabber.org/protocol/disco#info'/></iq>",
         "INFO: Dropped disco#info & disco#items stanzas.", "hideDisco"},
        {"<iq><pubsub xmlns='http://jabber.org/protocol/pubsub'/></iq>", "INFO: Dropped pubsub stanza.",
         "hidePubsub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stanza);
        log(QXmppLogger::ReceivedMessage, QString::fromLatin1(c.stanza));
        ASSERT_FALSE(rows().isEmpty());
        EXPECT_EQ(rows().last(), QString::fromLatin1(c.dropped));
        uncheck(c.box);
        log(QXmppLogger::ReceivedMessage, QString::fromLatin1(c.stanza));
        EXPECT_TRUE(rows().last().startsWith(QStringLiteral("RECEIVED: <iq>\n"))) << rows().last().toStdString();
    }
    log(QXmppLogger::DebugMessage, QStringLiteral("resolving"));
    EXPECT_EQ(rows().last(), QStringLiteral("DEBUG: resolving"));
}

TEST_F(XmppDebugConsoleTest, SecretsAreMaskedAndMarkupStaysText) {
    QSignalSpy traffic(m_Console.data(), &QML::XmppDebugConsole::trafficUpdate);
    const struct {
        const char* sent;
        const char* secret;
    } cases[] = {
        {"<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AGFubgBzZWNyZXQ=</auth>", "AGFubgBzZWNyZXQ="},
        {"<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>dXNlcm5hbWU9ImFubiI=</response>", "dXNlcm5hbWU9ImFubiI="},
        {"<iq type='set'><query xmlns='jabber:iq:auth'><password>hunter2</password></query></iq>", "hunter2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        log(QXmppLogger::SentMessage, QString::fromLatin1(c.sent));
        const QString secret = QString::fromLatin1(c.secret);
        EXPECT_TRUE(rows().last().contains(QString(secret.size(), QLatin1Char('*'))));
        for (const QString& row : rows()) EXPECT_FALSE(row.contains(secret));
        for (const QList<QVariant>& update : traffic) EXPECT_FALSE(update.at(1).toString().contains(secret));
    }
    log(QXmppLogger::ReceivedMessage, QStringLiteral("<message><b>x</b></message>"));
    EXPECT_TRUE(rows().last().contains(QStringLiteral("<b>"))) << rows().last().toStdString();
    QList<QQuickItem*> texts;
    PondrelTest::collectItems(m_Console->contentItem(), QStringLiteral("trafficRow"), &texts);
    for (QQuickItem* row : texts) {
        for (QQuickItem* child : row->childItems()) {
            if (child->property("textFormat").isValid()) {
                EXPECT_EQ(child->property("textFormat").toInt(), 0);
            }
        }
    }
}

TEST_F(XmppDebugConsoleTest, ButtonsKeysAndTheRowMenu) {
    m_Console->show();
    m_Console->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_Console.data()));
    QObject* page = m_Console->rootObject();
    QSignalSpy sent(page, SIGNAL(sendData(QString)));
    QSignalSpy received(page, SIGNAL(receiveData(QString)));
    log(QXmppLogger::InformationMessage, QStringLiteral("hello"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("trafficRow") != nullptr; }));
    QQuickItem* row = find("trafficRow");
    QTest::mouseClick(m_Console.data(), Qt::RightButton, Qt::NoModifier,
                      row->mapToScene(QPointF(5, row->height() / 2)).toPoint());
    EXPECT_EQ(find("consoleInput")->property("text").toString(), QStringLiteral("INFO: hello"));
    for (const char* button : {"sendButton", "receiveButton"}) {
        QQuickItem* item = find(button);
        QTest::mouseClick(m_Console.data(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().first().toString(), QStringLiteral("INFO: hello"));
    ASSERT_EQ(received.count(), 1);
    QTest::keyClick(m_Console.data(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return rows().isEmpty(); }));
    QTest::keyClick(m_Console.data(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Console.isNull(); }));
}

TEST_F(XmppDebugConsoleTest, SigningOutClosesTheConsole) {
    m_Console->show();
    m_Console->closeOnSignOut();
    EXPECT_TRUE(m_Log.contains("App signed out, closing debug window."));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Console.isNull(); }));
}

TEST_F(XmppDebugConsoleTest, AScriptIsReadUpToItsFirstZeroByte) {
    QTemporaryDir folder;
    auto write = [&](const char* name, const QByteArray& data) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return QUrl::fromLocalFile(file.fileName());
    };
    QSignalSpy scripts(m_Console.data(), &QML::XmppDebugConsole::runScritpData);
    QMetaObject::invokeMethod(m_Console.data(), "runScript", Q_ARG(QUrl, write("a.script", QByteArray("abc\0def", 7))));
    ASSERT_EQ(scripts.count(), 1);
    EXPECT_EQ(scripts.first().at(0).toString(), QStringLiteral("a.script"));
    EXPECT_EQ(scripts.first().at(1).toString(), QStringLiteral("abc"));
    const struct {
        QUrl file;
        const char* logged;
    } cases[] = {
        {write("zeros.script", QByteArray(4, '\0')), "Empty script file."},
        {write("empty.script", QByteArray()), "Not file or size 0"},
        {QUrl::fromLocalFile(folder.path()), "Not file or size 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        m_Log.clear();
        QMetaObject::invokeMethod(m_Console.data(), "runScript", Q_ARG(QUrl, c.file));
        EXPECT_TRUE(m_Log.contains(c.logged));
    }
    EXPECT_EQ(scripts.count(), 1);
}

}  // namespace
