// The file chooser and the widget notifications.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Dialogs/file_dialog.h"
#include "ui/pc/Widgets/Notifications/notification.h"

namespace {

using PondrelTest::deletedSoon;

using Dialogs::FileDialog;
using Widgets::Notifications::Notification;

// Tests two self-deleting objects: the file chooser wrapper and the pop-up notification.
// FileDialogTest opens a wrapper through openChooser(), finds the QFileDialog it created under the
// shared parent, and checks its setup, its fileSelected signal and its end. A thread-based variant
// is run until it finishes. NotificationTest drives a notification with synthetic events, clicks
// and its timeout, then checks the closed signal. In both fixtures a QPointer shows when the
// object is gone, and a spy counts its signals.
class FileDialogTest : public ::testing::Test {
protected:
    // Deleting the parent also deletes the choosers and wrappers that are its children. A test
    // that deletes it earlier must set the pointer to null, which delete accepts.
    void TearDown() override { delete m_Parent; }

    // Opens a new wrapper and returns its chooser, or null if none was created. The last match is
    // taken because choosers from earlier calls may still be children of the same parent. The spy
    // is renewed, so counts start at zero.
    QFileDialog* openChooser(FileDialog::Mode mode, const QString& name = QString()) {
        m_Dialog = new FileDialog(m_Parent, mode, name);
        // Set before open(), so that the chooser starts in the temporary directory and not in the
        // user's own.
        m_Dialog->setInitialDir(m_Dir.path());
        m_Spy = std::make_unique<QSignalSpy>(m_Dialog.data(), SIGNAL(fileSelected(QString)));
        m_Dialog->open();
        const QList<QFileDialog*> choosers = m_Parent->findChildren<QFileDialog*>();
        return choosers.isEmpty() ? nullptr : choosers.last();
    }

    // Stands before m_Parent because a QWidget cannot be created without an application.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    QWidget* m_Parent = new QWidget;
    QPointer<FileDialog> m_Dialog;
    std::unique_ptr<QSignalSpy> m_Spy;
};

// Goes through the modes one after another with one parent, and ends each chooser by rejecting it.
TEST_F(FileDialogTest, EachModeChoosesItsFilterAndAcceptMode) {
    const struct {
        FileDialog::Mode mode;
        QString filter;
        bool save;
    } cases[] = {
        {FileDialog::OpenFile, QString(), false},
        {FileDialog::OpenImage, QStringLiteral("*.png *.jpg *.gif"), false},
        {FileDialog::OpenCsv, QStringLiteral("*.csv"), false},
        {FileDialog::SaveFile, QString(), true},
        {FileDialog::SaveCsv, QStringLiteral("*.csv"), true},
    };
    // The chooser is window-modal, so it gets a visible parent to block.
    m_Parent->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QFileDialog* chooser = openChooser(c.mode);
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
        EXPECT_EQ(chooser->acceptMode(),
                  c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Compared as file information and not as text, so another spelling of the same directory
        // can still match.
        EXPECT_EQ(QFileInfo(chooser->directory().absolutePath()),
                  QFileInfo(m_Dir.path()));
        // A mode without a filter must name no file extension. "All Files (*)" would pass, while
        // "*.csv" contains a dot and would fail.
        if (c.filter.isEmpty())
            EXPECT_FALSE(chooser->nameFilters().join(QLatin1Char(';')).contains(QLatin1Char('.')));
        else
            EXPECT_EQ(chooser->nameFilters(), QStringList{c.filter});
        // Rejecting must not be reported as a selection.
        chooser->reject();
        EXPECT_EQ(m_Spy->count(), 0);
    }
}

TEST_F(FileDialogTest, AChosenFileIsReportedOnceAndEndsTheObject) {
    // The file is created before the chooser opens, so the name to be accepted exists in the
    // directory.
    QFile file(m_Dir.filePath(QStringLiteral("contacts.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_Parent->show();
    QFileDialog* chooser = openChooser(FileDialog::OpenCsv, QStringLiteral("contacts.csv"));
    ASSERT_NE(chooser, nullptr);
    // accept() is protected in QFileDialog, so the test calls it by name through the meta-object
    // system.
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_EQ(m_Spy->count(), 1);
    EXPECT_EQ(QFileInfo(m_Spy->at(0).at(0).toString()), QFileInfo(file.fileName()));
    EXPECT_TRUE(deletedSoon(m_Dialog));
}

// The wrapper is never opened here; its life depends on the parent alone.
TEST_F(FileDialogTest, TheObjectGoesWithItsParentWithoutASignal) {
    m_Dialog = new FileDialog(m_Parent, FileDialog::SaveFile, QStringLiteral("x.txt"));
    QSignalSpy selected(m_Dialog.data(), SIGNAL(fileSelected(QString)));
    delete m_Parent;
    // Keeps TearDown from deleting the parent a second time.
    m_Parent = nullptr;
    EXPECT_TRUE(deletedSoon(m_Dialog));
    EXPECT_EQ(selected.count(), 0);
}

// Runs the thread variant to its end, waiting at most ten seconds, and expects no selection.
TEST_F(FileDialogTest, TheThreadFormReportsNothing) {
    Dialogs::FileDialogWin thread(m_Parent, FileDialog::OpenFile, QString(), m_Dir.path());
    QSignalSpy selected(&thread, SIGNAL(fileSelected(QString)));
    thread.start();
    ASSERT_TRUE(thread.wait(10000));
    // A signal from another thread is delivered through the event loop, so the loop must run
    // before the count is read.
    TestSupport::spinFor(10);
    EXPECT_EQ(selected.count(), 0);
}

// Each test makes its own notification, which has no parent. A test that does not let it close
// must delete it.
class NotificationTest : public ::testing::Test {
protected:
    NotificationTest() { TestSupport::EnsureGuiApplication(); }
    // Returns the notification already shown, with a new spy and guard on it. The spy's signature
    // spells out the full namespace because string-based signals are matched by text.
    Notification* make(int timeout) {
        auto* notification = new Notification(timeout);
        m_Guard = notification;
        m_Closed = std::make_unique<QSignalSpy>(
            notification, SIGNAL(closed(Widgets::Notifications::Base*)));
        notification->show();
        return notification;
    }
    // Delivers the event at once and without a real mouse, so the test does not depend on where
    // the pointer is.
    static void send(QWidget* widget, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(widget, &event);
    }
    QPointer<Notification> m_Guard;
    std::unique_ptr<QSignalSpy> m_Closed;
};

TEST_F(NotificationTest, IsAFramelessTranslucentWindowOnTop) {
    Notification* notification = make(10000);
    const Qt::WindowFlags flags = notification->windowFlags();
    // Masking out the window type leaves just the hints, so the comparison also fails on an extra
    // hint.
    EXPECT_EQ(flags & ~Qt::WindowType_Mask,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_EQ(notification->windowType(), Qt::Dialog);
    EXPECT_TRUE(notification->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(notification->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_NE(notification->findChild<QPushButton*>(QStringLiteral("notificationCloseButton")),
              nullptr);
    delete notification;
}

// Entering must hold back the timeout, and leaving must start a full one again.
TEST_F(NotificationTest, UnderTheMouseItOutlivesItsTimeoutAndClosesOneTimeoutAfterLeaving) {
    constexpr int kTimeout = 100;
    Notification* notification = make(kTimeout);
    send(notification, QEvent::Enter);
    // Waits 300 ms for a timeout of 100 ms, so a notification that ignored the mouse would be gone
    // by now.
    TestSupport::spinFor(3 * kTimeout);
    ASSERT_FALSE(m_Guard.isNull());
    EXPECT_EQ(m_Closed->count(), 0);

    // Started before the leave event, so the measured time cannot come out shorter than the real
    // wait.
    QElapsedTimer sinceLeaving;
    sinceLeaving.start();
    send(notification, QEvent::Leave);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Closed->count() > 0; }, 10000));
    // Qt lets a coarse timer fire up to 5 % early.
    EXPECT_GE(sinceLeaving.elapsed(), kTimeout * 95 / 100);
    EXPECT_TRUE(deletedSoon(m_Guard));
    // Checked again after deletion, so that closing and destroying together report one signal.
    EXPECT_EQ(m_Closed->count(), 1);
}

TEST_F(NotificationTest, AClickAnywhereOrTheCloseButtonDismissesIt) {
    // One minute is far longer than the test runs, so the closing comes from the click and not
    // from the timeout.
    Notification* notification = make(60000);
    QTest::mouseClick(notification, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(m_Closed->count(), 1);
    EXPECT_TRUE(deletedSoon(m_Guard));

    notification = make(60000);
    notification->findChild<QPushButton*>(QStringLiteral("notificationCloseButton"))->click();
    EXPECT_EQ(m_Closed->count(), 1);
    EXPECT_TRUE(deletedSoon(m_Guard));
}

// addTr() remembers the text set for an object, and applyTr() replaces it only if the current text
// is still the remembered one.
TEST_F(NotificationTest, ApplyTrKeepsATextThatOtherCodeReplaced) {
    Notification* notification = make(60000);
    QObject target;
    QString current = notification->addTr(&target, QStringLiteral("Saved"));
    EXPECT_EQ(current, QStringLiteral("Saved"));
    EXPECT_TRUE(notification->applyTr(&target, current, QStringLiteral("Gespeichert")));
    EXPECT_EQ(current, QStringLiteral("Gespeichert"));

    // This text differs from the registered "Saved", so applyTr() must refuse and leave it as it
    // is.
    QString replaced = QStringLiteral("Something else");
    notification->addTr(&target, QStringLiteral("Saved"));
    EXPECT_FALSE(notification->applyTr(&target, replaced, QStringLiteral("Gespeichert")));
    EXPECT_EQ(replaced, QStringLiteral("Something else"));
    // The text matches, but the object was never registered, so that alone is not enough.
    QObject unknown;
    QString any = QStringLiteral("Saved");
    EXPECT_FALSE(notification->applyTr(&unknown, any, QStringLiteral("Gespeichert")));
    delete notification;
}

}  // namespace
