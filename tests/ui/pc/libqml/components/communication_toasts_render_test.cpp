// The call and chat toasts and the dial pad as they show on the suite's Xvfb.
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/controllers/chat_interface.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communication_window_dialpad.h"

namespace {

using Corlen::MediaEngine::CallBasePtr;
using QML::CommunicationNotification;

// Shown as a window of its own, grabbed at the root item's size and not blank.
void expectRendered(QML::Window& window) {
    window.show();
    // A fatal check in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.rootObject());
    const QImage grab = window.grabWindow();
    // The grab is measured in device pixels and the root in logical ones, so this equality needs a
    // device pixel ratio of 1.
    EXPECT_EQ(grab.size(), window.rootObject()->size().toSize());
    // An image in one colour means that nothing was drawn, even though the window was exposed.
    EXPECT_FALSE(PondrelTest::isOneColour(grab));
}

// Visible and enabled are effective values in Qt Quick, so a hidden or disabled ancestor fails
// this as well. The size checks catch an item that counts as visible but takes no space.
void expectUsable(QQuickItem* item) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_GT(item->width(), 0);
    EXPECT_GT(item->height(), 0);
}

// Builds the session, call and helper by hand and leaves the toast or pad to the test, where it is
// a local and so is destroyed before anything it was given.
class CommunicationToastsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because a window must find the display already chosen. A fatal failure in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Qml = std::make_unique<PondrelTest::ProgramQml>();
        m_Manager = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("user"),
                                                                           nullptr);
        m_Helper = std::make_unique<Utils::CommunicationSessionUiHelper>(m_Manager.get(), nullptr,
                                                                         nullptr);
        m_Session = std::make_unique<Corlen::Controllers::CommunicationSession>();
        m_Call = new TestSupport::RecordingCall(m_Session.get());
        // Incoming state, caller and session state are all set before a toast exists, as the tests
        // load it straight afterwards.
        m_Call->setCallState(CallBasePtr::Incoming);
        m_Call->setCaller(QStringLiteral("Bob"), QStringLiteral("2001"));
        m_Session->setCall(m_Call);
        m_Session->setState(Corlen::Controllers::CommunicationSession::Call);
    }

    // Members are destroyed in reverse order, so the helper goes before the manager whose pointer
    // it was given, and the QML environment goes last. Keep this order when adding members.
    std::unique_ptr<PondrelTest::ProgramQml> m_Qml;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Manager;
    std::unique_ptr<Utils::CommunicationSessionUiHelper> m_Helper;
    std::unique_ptr<Corlen::Controllers::CommunicationSession> m_Session;
    CallBasePtr* m_Call = nullptr;
};

TEST_F(CommunicationToastsRenderTest, CallToastShowsBobWithUsableButtons) {
    CommunicationNotification toast(m_Session.get(), CommunicationNotification::CallNotification,
                                    m_Helper.get(), nullptr);
    toast.activate();
    // The frame is removed before the window is first shown, so the grab is taken in the final
    // form.
    toast.makeFrameless();
    expectRendered(toast);
    QQuickItem* root = toast.rootObject();
    EXPECT_EQ(PondrelTest::findItem(root, "header")->property("text").toString(),
              QStringLiteral("Bob"));
    for (const char* button : {"audioButton", "declineButton"}) {
        SCOPED_TRACE(button);
        expectUsable(PondrelTest::findItem(root, button));
    }
    EXPECT_EQ(PondrelTest::findItem(root, "audioButton")->property("text").toString(),
              QStringLiteral("Audio"));
}

TEST_F(CommunicationToastsRenderTest, ChatToastShowsItsLines) {
    auto* chat = new TestSupport::RecordingChat(m_Session.get());
    chat->setReasonText(QStringLiteral("See you at ten"));
    // The chat joins the session before the toast is built, so its reason text is there when the
    // QML loads.
    m_Session->setChatInterface(chat);
    CommunicationNotification toast(m_Session.get(), CommunicationNotification::ChatNotification,
                                    m_Helper.get(), nullptr);
    toast.activate();
    toast.makeFrameless();
    expectRendered(toast);
    expectUsable(PondrelTest::findItem(toast.rootObject(), "message"));
}

TEST_F(CommunicationToastsRenderTest, DialpadShowsTwelveKeys) {
    QML::CommunicationWindowDialpad pad(m_Session.get(), nullptr);
    // Unlike the toasts, the pad is told here which QML to load, and nothing below works without
    // it.
    ASSERT_TRUE(
        pad.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/Dialpad/Dialpad.qml"), true));
    pad.makeFrameless();
    expectRendered(pad);
    QList<QQuickItem*> keys;
    // The twelve keys share one object name, so they are collected as a list.
    PondrelTest::collectItems(pad.rootObject(), QStringLiteral("dialpadKey"), &keys);
    QStringList labels;
    for (QQuickItem* key : keys) {
        expectUsable(key);
        labels << key->property("label").toString();
    }
    // Splitting gives twelve labels, so this one comparison checks number, order and text of the
    // keys.
    EXPECT_EQ(labels, QString("1 2 3 4 5 6 7 8 9 * 0 #").split(' '));
}

}  // namespace
