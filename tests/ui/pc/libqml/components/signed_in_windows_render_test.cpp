// Every kind of pop-up of the main window and the communication window, opened with the pointer in the signed-in program on
// the suite's Xvfb (no window manager): each stays open, holds its entries,
// and the screen shows its drawing of them, not a black or empty box.
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "platform/corlen/contact_list/icontact.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_popup.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "platform/corlen/controllers/controllers.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"

namespace {

using PondrelTest::ShownPopup;
using PondrelTest::itemsNamed;

class SignedInWindowsRenderTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    void signIn() {
        ASSERT_TRUE(startWithStyle());
        ASSERT_TRUE(signInAndWait());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
    }
    template <typename T>
    static T* shownWindow() {
        T* found = nullptr;
        TestSupport::spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* match = qobject_cast<T*>(window))
                    if (match->isVisible() && match->isExposed()) found = match;
            return found != nullptr;
        });
        return found;
    }
    static void click(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window, button, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Opens a pop-up by clicking the item and checks what it shows; its
    // entries, for the case to check further. The pop-up is closed again.
    // Another case's window on the shared display may take the focus, and
    // with it the pop-up, in the middle: it is opened again then.
    QStringList checkPopupOf(QQuickWindow* window, QQuickItem* opener, const QString& name,
                             Qt::MouseButton button = Qt::LeftButton) {
        SCOPED_TRACE(name.toStdString());
        QStringList entries;
        QString fault;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<QWindow*> before = ShownPopup::shownPopups();
            click(window, opener, button);
            QPointer<QWindow> popup = ShownPopup::waitForNew(before);
            if (!popup) {
                fault = QStringLiteral("no pop-up opened");
                continue;
            }
            entries = ShownPopup::entries(popup);
            const bool drawn = !PondrelTest::isOneColour(ShownPopup::ownDrawing(popup));
            const bool shown = ShownPopup::showsItsDrawing(popup);
            const bool stayed = popup && popup->isVisible();
            fault = entries.isEmpty() ? QStringLiteral("no entries")
                    : !drawn          ? QStringLiteral("drawn in one colour")
                    : !shown          ? QStringLiteral("the screen shows %1 of its drawing").arg(ShownPopup::shownShare(popup))
                                      : QString();
            if (popup) {
                QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
                ShownPopup::onScreen(popup).save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/popup-%1.png").arg(name));
                QTest::keyClick(popup.data(), Qt::Key_Escape);
                if (QMenu* menu = ShownPopup::menuOf(popup)) menu->hide();
            }
            TestSupport::spinUntil([&] { return !popup || !popup->isVisible(); });
            if (!stayed && fault.isEmpty()) fault = QStringLiteral("closed while checked");
            if (fault.isEmpty()) break;
        }
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        return entries;
    }
    // Every menu of the window's in-window menu bar; their titles.
    QStringList checkMenuBar(QQuickWindow* window, const QString& prefix) {
        QStringList titles;
        for (QQuickItem* title : itemsNamed(window->contentItem(), "menuTitle")) {
            if (!title->isVisible()) continue;
            QStringList texts;
            PondrelTest::collectShownTexts(title, &texts);
            checkPopupOf(window, title, prefix + QLatin1Char('-') + texts.value(0));
            titles << texts.value(0);
        }
        return titles;
    }

    // No picture of the window is still loading: each has loaded or failed.
    static bool picturesSettled(QQuickWindow* window) {
        for (QQuickItem* item : window->contentItem()->findChildren<QQuickItem*>())
            if (item->inherits("QQuickImageBase") && item->property("status").toInt() == kLoading) return false;
        return true;
    }
    static bool waitForPictures(QQuickWindow* window) {
        return TestSupport::spinUntil([window] { return picturesSettled(window); }, ShownPopup::kShowMs);
    }
    // Opens the item's pop-up and closes it once its pictures settled: all a
    // missing picture needs to say so, without the screen checks above.
    // Another case's window may take the focus, and the pop-up with it,
    // before it is seen: it is opened again then.
    void openPopupOnce(QQuickWindow* window, QQuickItem* opener, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        QPointer<QWindow> popup;
        for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
            const QList<QWindow*> before = ShownPopup::shownPopups();
            click(window, opener);
            popup = ShownPopup::waitForNew(before);
        }
        ASSERT_TRUE(popup) << "no pop-up opened";
        if (auto* quick = qobject_cast<QQuickWindow*>(popup.data())) {
            EXPECT_TRUE(TestSupport::spinUntil([&] { return !popup || picturesSettled(quick); }, ShownPopup::kShowMs));
        }
        if (!popup) return;
        QTest::keyClick(popup.data(), Qt::Key_Escape);
        if (QMenu* menu = ShownPopup::menuOf(popup)) menu->hide();
        TestSupport::spinUntil([&] { return !popup || !popup->isVisible(); }, ShownPopup::kShowMs);
    }
    void openMenuBarOnce(QQuickWindow* window, const QString& prefix) {
        for (QQuickItem* title : itemsNamed(window->contentItem(), "menuTitle")) {
            if (!title->isVisible()) continue;
            QStringList texts;
            PondrelTest::collectShownTexts(title, &texts);
            openPopupOnce(window, title, prefix + QLatin1Char('-') + texts.value(0));
        }
    }

    // QQuickImageBase::Loading.
    static constexpr int kLoading = 2;

    // A call in progress, in its window as the window manager opens it.
    QML::CommunicationsWindow* openCallWindow() {
        using Corlen::Controllers::CommunicationSession;
        using Corlen::MediaEngine::CallBasePtr;
        m_Session = new CommunicationSession(app().getSessionManager());
        // An available contact at the other end.
        auto* ann = new Corlen::Contacts::IContact(m_Session);
        ann->setDisplayName(QStringLiteral("Ann"));
        auto* presence = new Corlen::Presence::PresenceData(ann);
        presence->setIdentity(QStringLiteral("ann@example.org"));
        presence->setInternalPresence(9);
        ann->setPresenceData(presence);
        m_Session->setContact(ann);
        m_Call = new TestSupport::RecordingCall(m_Session);
        m_Call->setCallState(CallBasePtr::Active);
        m_Session->setCall(m_Call);
        m_Session->setCallActive(true);
        m_Session->setState(CommunicationSession::Call);
        // As the call service announces a call the user placed.
        Corlen::Controllers::CommsSessionController* comms = app().getSessionManager()->getCommsSessionController();
        emit comms->sessionCreated(m_Session, false);
        emit comms->sessionReady(m_Session);
        return shownWindow<QML::CommunicationsWindow>();
    }

    Corlen::Controllers::CommunicationSession* m_Session = nullptr;
    QPointer<Corlen::MediaEngine::CallBasePtr> m_Call;
};

TEST_F(SignedInWindowsRenderTest, TheMainWindowsMenusAndItsAddMenu) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    QML::MainWindow* main = app().getMainWindow();
    EXPECT_GE(checkMenuBar(main, QStringLiteral("main")).size(), 4);
    QQuickItem* add = PondrelTest::findItem(main->contentItem(), "addButton");
    ASSERT_TRUE(add);
    const QStringList entries = checkPopupOf(main, add, QStringLiteral("main-add"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Add Contact"))) << entries.join('|').toStdString();
}

TEST_F(SignedInWindowsRenderTest, ACallWindowsMenusAndItsOptionsMenu) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    QML::CommunicationsWindow* window = openCallWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(checkMenuBar(window, QStringLiteral("call")), QStringList{"Communication"});
    QQuickItem* options = PondrelTest::findItem(window->contentItem(), "optionsButton");
    ASSERT_TRUE(options);
    checkPopupOf(window, options, QStringLiteral("call-options"));
}

// The contact card's pop-up, its footer buttons' tool tip: pointed at in a
// new contact's card, Cancel's shows its text, drawn on the screen.
TEST_F(SignedInWindowsRenderTest, TheContactCardsToolTipShowsItsText) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    app().getMenuActionProvider()->getAction(Providers::MenuAddContact)->trigger();
    QML::ContactCard* card = shownWindow<QML::ContactCard>();
    ASSERT_TRUE(card);
    QQuickItem* button = PondrelTest::findItem(card->contentItem(), "cancelButton");
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible());
    const QList<QWindow*> before = ShownPopup::shownPopups(Qt::ToolTip);
    // The X server's own pointer, as the user moves it.
    QCursor::setPos(card->mapToGlobal(
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint()));
    EXPECT_TRUE(TestSupport::spinUntil([button] { return button->property("hovered").toBool(); }));
    QPointer<QWindow> tip = ShownPopup::waitForNew(before, Qt::ToolTip);
    ASSERT_TRUE(tip);
    EXPECT_EQ(ShownPopup::entries(tip), QStringList{button->property("tip").toString()});
    EXPECT_FALSE(PondrelTest::isOneColour(ShownPopup::ownDrawing(tip)));
    EXPECT_TRUE(ShownPopup::showsItsDrawing(tip)) << ShownPopup::shownShare(tip);
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    ShownPopup::onScreen(tip).save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/tooltip-card-cancel.png"));
    QCursor::setPos(card->mapToGlobal(QPoint(2, 2)));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !tip || !tip->isVisible(); }));
}

// The call's controls in its window's footer: each an image with its tool
// tip, Tab reaches them in turn, and Space on the end button ends the call.
TEST_F(SignedInWindowsRenderTest, TheCallControlsAreImageButtonsTheKeyboardReaches) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    QML::CommunicationsWindow* window = openCallWindow();
    ASSERT_TRUE(window);
    QQuickItem* page = window->contentItem();
    QStringList shown;
    for (const char* name : {"endCallButton", "holdButton", "transferButton", "addParticipantButton",
                             "muteButton", "dialpadButton", "optionsButton"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = PondrelTest::findItem(page, name);
        ASSERT_TRUE(button);
        if (!button->isVisible()) continue;
        shown << QString::fromLatin1(name);
        EXPECT_FALSE(button->property("toolTip").toString().isEmpty());
        QQuickItem* image = PondrelTest::findItem(button, "buttonImage");
        ASSERT_TRUE(image);
        EXPECT_TRUE(TestSupport::spinUntil([image] { return image->property("status").toInt() == 1; }))
            << image->property("source").toString().toStdString();
    }
    // Ending is always there; hold, transfer and adding people as the
    // account's services allow.
    ASSERT_TRUE(shown.contains(QStringLiteral("endCallButton"))) << shown.join('|').toStdString();
    QQuickItem* end = PondrelTest::findItem(page, "endCallButton");
    EXPECT_TRUE(end->isEnabled());
    EXPECT_EQ(end->property("toolTip").toString(), QStringLiteral("End Call"));

    ASSERT_TRUE(PondrelTest::activateWindow(window));
    QStringList reached;
    for (int i = 0; i < 40 && !(window->activeFocusItem() == end); ++i) {
        QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Tab);
        if (QQuickItem* focus = window->activeFocusItem()) reached << focus->objectName();
    }
    ASSERT_EQ(window->activeFocusItem(), end) << reached.join('|').toStdString();
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Space);
    // The core's call object takes the ending.
    EXPECT_TRUE(TestSupport::spinUntil([this] { return m_Call && TestSupport::RecordingCall::of(m_Call)->closes() == QList<int>{0}; }));
}

// Every window of the program and every pop-up they open, with a contact
// in the list: no image they name is missing.
TEST_F(SignedInWindowsRenderTest, EveryWindowAndPopupFindsItsImages) {
    // Until the program routes Qt's messages into its log, and from then on.
    std::unique_ptr<TestSupport::QtMessageCapture> messages = std::make_unique<TestSupport::QtMessageCapture>();
    ASSERT_NO_FATAL_FAILURE(signIn());
    // One capture at a time: the first gives the handler back before the
    // second takes it.
    QStringList said;
    for (const auto& message : messages->messages()) said << message.text;
    messages.reset();
    messages = std::make_unique<TestSupport::QtMessageCapture>();
    QML::MainWindow* main = app().getMainWindow();
    for (QQuickItem* button : itemsNamed(main->contentItem(), "leftPaneButton")) {
        if (!button->isVisible()) continue;
        click(main, button);
        EXPECT_TRUE(waitForPictures(main));
        openMenuBarOnce(main, QStringLiteral("images-main"));
    }
    app().getMenuActionProvider()->getAction(Providers::MenuAddContact)->trigger();
    QML::ContactCard* card = shownWindow<QML::ContactCard>();
    ASSERT_TRUE(card);
    EXPECT_TRUE(waitForPictures(card));
    openMenuBarOnce(card, QStringLiteral("images-card"));
    QML::CommunicationsWindow* call = openCallWindow();
    ASSERT_TRUE(call);
    EXPECT_TRUE(waitForPictures(call));
    openMenuBarOnce(call, QStringLiteral("images-call"));
    openPopupOnce(call, PondrelTest::findItem(call->contentItem(), "optionsButton"), QStringLiteral("images-options"));
    for (QQuickWindow* window : std::initializer_list<QQuickWindow*>{main, card, call}) EXPECT_TRUE(waitForPictures(window));

    for (const auto& message : messages->messages()) said << message.text;
    for (const std::string& line : m_Log.messages()) said << QString::fromStdString(line);
    QStringList missing;
    for (const QString& text : said)
        if (text.contains(QLatin1String("Cannot open"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String("cannot load"), Qt::CaseInsensitive))
            missing << text;
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

}  // namespace
