/*
 * Checks the error boxes that the helper opens when a voicemail action fails. A call creates a
 * hidden box which appears about a second later, and further calls of the same kind reuse it until
 * it is closed. The tests find the boxes by scanning the application's top-level widgets, so each
 * test has to leave none behind for the next.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/timeline_ui_helper.h"

namespace {

// Hidden windows are listed too, which lets the tests see a box before it appears. It works
// because the boxes have no parent and therefore count as top-level.
QList<Dialogs::MessageWindow*> boxes() {
    QList<Dialogs::MessageWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<Dialogs::MessageWindow*>(widget)) found << box;
    return found;
}

class TimelineUiHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        ASSERT_TRUE(m_Dir.isValid());
        // Points the user settings at a temporary directory, so that the test neither reads nor
        // changes those of the person running it.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }
    void TearDown() override {
        // boxes() returns a list of its own, so deleting widgets while walking it does not disturb
        // the loop.
        for (Dialogs::MessageWindow* box : boxes()) delete box;
    }

    QTemporaryDir m_Dir;
    Utils::TimelineUiHelper m_Helper;
};

struct BoxCase {
    const char* name;
    // The flag decides whether the box stays on top of other windows: true sets the window hint,
    // false leaves it out.
    void (Utils::TimelineUiHelper::*show)(bool);
    const char* text;
};

const BoxCase kBoxes[] = {
    {"delete", &Utils::TimelineUiHelper::showVoicemailDeleteErrorDialog,
     "Unable to delete selected message(s). Please try again later or contact your "
     "administrator."},
    {"status", &Utils::TimelineUiHelper::showVoicemailStatusSetErrorDialog,
     "Unable to set selected state for message(s). Please try again later or contact your "
     "administrator."},
};

TEST_F(TimelineUiHelperTest, OneBoxPerKindAppearsASecondLater) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.name);
        (m_Helper.*c.show)(true);
        (m_Helper.*c.show)(true);
        // Two calls in a row, before anything is visible, must still give one box.
        ASSERT_EQ(boxes().size(), 1);
        Dialogs::MessageWindow* box = boxes().first();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->windowTitle(), "Action failed");
        const auto* text = box->findChild<QLabel*>(QStringLiteral("messageText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.text);
        const auto* buttons = box->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        QElapsedTimer shown;
        shown.start();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return box->isVisible(); }, 5000));
        // The clock starts after the box was created, and timers may fire a little early, so 900
        // ms is accepted for a delay of one second.
        EXPECT_GE(shown.elapsed(), 900);
        EXPECT_EQ(boxes().size(), 1);

        // A visible box comes back to the front rather than a second one.
        box->showMinimized();
        (m_Helper.*c.show)(false);
        EXPECT_EQ(boxes().size(), 1);
        EXPECT_FALSE(box->isMinimized());

        // Once closed, the next failure opens a new box.
        QPointer<Dialogs::MessageWindow> closed(box);
        box->close();
        // Closing destroys the box through a deferred delete, which is flushed here at once.
        // Otherwise the old box could still be found and reused by the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(closed.isNull());
        (m_Helper.*c.show)(false);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_FALSE(boxes().first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The loop's next kind expects to find exactly one box, so this one must go first.
        delete boxes().first();
    }
}

TEST_F(TimelineUiHelperTest, TheTwoKindsHaveBoxesOfTheirOwn) {
    // A pending box of one kind must not be taken for the other kind, even while both are still
    // hidden.
    m_Helper.showVoicemailDeleteErrorDialog(false);
    m_Helper.showVoicemailStatusSetErrorDialog(false);
    EXPECT_EQ(boxes().size(), 2);
}

}  // namespace
