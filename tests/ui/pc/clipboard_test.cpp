// The clipboard shared with other programs: on an X server of the test's own,
// with xclip as the other program.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/Utils/text_selection_helper.h"
#include "ui/pc/libqml/items/qml_clipboard_adapter.h"

namespace {

// Runs the Qt clipboard code in this process against a real second X client, so that each expected
// text has crossed the X selection protocol. SetUp checks for the external tools, starts Qt on the
// private server and leaves m_App running for the test body. xclipOut reads a selection that this
// process may own, while xclipIn makes the other process the owner. Both sides depend on the event
// loop: Qt answers selection requests and notices a new owner while events are being processed.
class SharedClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            << "Xvfb is missing: install the Debian package xvfb";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            << "xclip is missing: install the Debian package xclip";
        ASSERT_TRUE(m_Server.isRunning()) << "the private Xvfb did not start";
        // Must come before the QApplication is built, because its constructor opens the display
        // connection.
        m_Server.useForQt();
        m_App = std::make_unique<QApplication>(m_Argc, m_Argv);
    }
    void TearDown() override {
        // Null in the tests that did not call xclipIn. The wait reaps the process while the X
        // server, a member destroyed later, is still there.
        if (m_Writer) {
            m_Writer->terminate();
            m_Writer->waitForFinished(5000);
        }
    }

    // What xclip reads from a selection; it is answered through our own event
    // loop, so it runs asynchronously while the loop spins.
    QString xclipOut(const char* selection) {
        QProcess reader;
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(selection)});
        // An EXPECT, since a function that returns a value cannot use ASSERT. After a timeout the
        // output read so far is returned, and the caller's comparison fails as well.
        EXPECT_TRUE(TestSupport::spinUntil(
            [&reader] { return reader.state() == QProcess::NotRunning; }, 10000));
        return QString::fromUtf8(reader.readAllStandardOutput());
    }
    // Starts an xclip that owns the clipboard with the text until stopped.
    void xclipIn(const QByteArray& text) {
        m_Writer = std::make_unique<QProcess>();
        // With -quiet xclip stays in the foreground, so the QProcess remains the selection's owner
        // and TearDown can stop it. Without it xclip would fork into the background and the
        // started process would end.
        m_Writer->start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard")});
        ASSERT_TRUE(m_Writer->waitForStarted(5000));
        m_Writer->write(text);
        // xclip reads its input to the end before it offers the text, so the channel has to be
        // closed.
        m_Writer->closeWriteChannel();
    }

    // Members are destroyed in reverse order: the writer, then the QApplication, and the server
    // last, so that Qt closes its connection to a live server.
    TestSupport::PrivateXServer m_Server;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // members declared ahead of m_App and not locals of SetUp.
    int m_Argc = 1;
    char m_Name[16] = "clipboard_test";
    char* m_Argv[2] = {m_Name, nullptr};
    std::unique_ptr<QApplication> m_App;
    std::unique_ptr<QProcess> m_Writer;
};

TEST_F(SharedClipboardTest, AnotherProgramsTextEnablesPasteAndIsRead) {
    Utils::TextFieldActionsHandler handler(nullptr);
    QStringList seen;
    QObject::connect(&handler, &Utils::TextFieldActionsHandler::pasteEnabled,
                     [&seen](bool) { seen << QStringLiteral("paste"); });
    // Any of these signals adds "other", which the last check of the test rejects: foreign text
    // may enable paste but must not look like a change of selection.
    for (auto rule : {&Utils::TextFieldActionsHandler::copyEnabled,
                        &Utils::TextFieldActionsHandler::cutEnabled,
                        &Utils::TextFieldActionsHandler::selectAllEnabled})
        QObject::connect(&handler, rule, [&seen](bool) { seen << QStringLiteral("other"); });
    QObject::connect(&handler, &Utils::TextFieldActionsHandler::selectedTextChanged,
                     [&seen] { seen << QStringLiteral("other"); });

    xclipIn("from elsewhere");
    ASSERT_TRUE(TestSupport::spinUntil([&seen] { return !seen.isEmpty(); }, 10000));
    QmlClipboardAdapter adapter;
    EXPECT_EQ(adapter.getText(), QStringLiteral("from elsewhere"));
    EXPECT_FALSE(seen.contains(QStringLiteral("other")));
}

TEST_F(SharedClipboardTest, SetTextFillsTheClipboardAndThePrimarySelection) {
    QmlClipboardAdapter adapter;
    adapter.setText(QStringLiteral("x"));
    EXPECT_EQ(xclipOut("clipboard"), QStringLiteral("x"));
    EXPECT_EQ(xclipOut("primary"), QStringLiteral("x"));
}

TEST_F(SharedClipboardTest, TheChatSelectionIsCopiedToTheClipboardOnly) {
    Utils::TextSelectionHelper helper;
    // The ranges cover the whole texts: 0 to 5 is all of "first", 0 to 6 all of "second". The copy
    // joins the two messages with a carriage return.
    helper.updateSelection(1, QStringLiteral("first"), 0, 5);
    helper.updateSelection(2, QStringLiteral("second"), 0, 6);
    helper.copy();
    EXPECT_EQ(xclipOut("clipboard"), QStringLiteral("first\rsecond"));
    EXPECT_NE(xclipOut("primary"), QStringLiteral("first\rsecond"));
}

// The invitation reaches other programs in both its forms; the room's
// information goes as plain text.
TEST_F(SharedClipboardTest, AnInvitationReachesOtherProgramsAsHtmlAndText) {
    // Like xclipOut, but asks for one named format with -t, because the same clipboard content is
    // offered both as HTML and as text.
    const auto xclipTarget = [](const char* target) {
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard"), QStringLiteral("-t"),
                                               QLatin1String(target)});
        EXPECT_TRUE(TestSupport::spinUntil(
            [&reader] { return reader.state() == QProcess::NotRunning; }, 10000));
        return QString::fromUtf8(reader.readAllStandardOutput());
    };
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("ann"), nullptr);
    auto* own = new Corlen::Contacts::IContact(&session);
    own->setDataValue(QStringLiteral("roomBridgeNumber"), QStringLiteral("+15551234"));
    own->setDataValue(QStringLiteral("roomConferenceId"), QStringLiteral("1234"));
    session.contactsManager()->setOwnContact(own);
    Utils::MyRoomHelper helper(&session);
    helper.copyInvitation();
    // The bridge number, a comma, the conference id and a hash make up the dial string: +15551234
    // and 1234 give "+15551234,1234#". The HTML form carries its spaces as &nbsp;.
    EXPECT_EQ(xclipTarget("text/html"), QStringLiteral("Audio&nbsp;Only:&nbsp;+15551234,1234#"));
    EXPECT_EQ(xclipTarget("UTF8_STRING"), QStringLiteral("Audio Only: +15551234,1234#"));
    EXPECT_NE(xclipOut("primary"), QStringLiteral("Audio Only: +15551234,1234#"));

    Utils::MyRoomHelper::copyInfoToClipboard(QStringLiteral("My Room\n2001\n"), QString());
    EXPECT_EQ(xclipTarget("UTF8_STRING"), QStringLiteral("My Room\n2001\n"));
}

}  // namespace
