// The in-call dial pad: its keys, and its QML over a stand-in call, offscreen.
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/corlen/controllers/communication_session.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/media_engine/call_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/communication_window_dialpad.h"

namespace {

using Corlen::MediaEngine::CallBasePtr;
using QML::CommunicationWindowDialpad;

// Drives the dial pad in two ways: with a small recording QML that shows what the window passes
// on, and with the program's own QML over a recording call. A key press goes from the window
// through a queued call to the QML's sendDTMF, and in the real QML from there to the call and the
// display. Tests therefore run the event loop before they read tones, while pastes are read at
// once. The session is a fixture member and the pads are locals in the tests, so a pad is
// destroyed before the session it was given.
class DialpadTest : public ::testing::Test {
protected:
    // A pad whose QML only records what reaches it.
    std::unique_ptr<CommunicationWindowDialpad> recordingPad() {
        const QString path = m_Dir.filePath(QStringLiteral("Recorder.qml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick 2.0\n"
                   "Item { width: 100; height: 100\n"
                   "  property var tones: []\n"
                   "  property int pastes: 0\n"
                   "  function sendDTMF(value) { tones = tones.concat([value]) }\n"
                   "  function appendClipboardText() { pastes += 1 } }\n");
        // Closing flushes the buffer; loading before it could read an incomplete file.
        file.close();
        auto pad = std::make_unique<CommunicationWindowDialpad>(&m_Session, nullptr);
        EXPECT_TRUE(pad->loadQML(path, true));
        return pad;
    }
    // A failed load is only recorded here and the pad is still returned, so callers must check the
    // root object before they use it.
    std::unique_ptr<CommunicationWindowDialpad> programPad() {
        auto pad = std::make_unique<CommunicationWindowDialpad>(&m_Session, nullptr);
        EXPECT_TRUE(pad->loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/Dialpad/Dialpad.qml"),
                                 true));
        return pad;
    }
    // Puts a call in the Active state on the session, which the real QML needs before it sends or
    // displays anything.
    CallBasePtr* activeCall() {
        auto* call = new TestSupport::RecordingCall(&m_Session);
        call->setCallState(CallBasePtr::Active);
        m_Session.setCall(call);
        return call;
    }
    // The recorder keeps its tones in a QML var, which arrives as a variant list and is turned
    // into plain integers for comparison.
    static QList<int> tones(CommunicationWindowDialpad& pad) {
        QList<int> list;
        for (const QVariant& tone : pad.rootObject()->property("tones").toList()) list << tone.toInt();
        return list;
    }
    // Delivers the event straight to the window and handles it before returning, so the pad needs
    // neither focus nor to be shown. The last argument marks the event as an auto-repeat.
    static void press(CommunicationWindowDialpad& pad, int key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeated = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeated);
        QCoreApplication::sendEvent(&pad, &event);
    }

    PondrelTest::ProgramQml m_Qml;
    QTemporaryDir m_Dir;
    Corlen::Controllers::CommunicationSession m_Session;
};

TEST_F(DialpadTest, KeysBecomeTonesAfterTheEventReturned) {
    std::unique_ptr<CommunicationWindowDialpad> pad = recordingPad();
    ASSERT_TRUE(pad && pad->rootObject());
    // Digits map to their own value, the asterisk to 10 and the number sign to 11. Return and
    // Enter also give 11, so they act as the number sign.
    const std::vector<std::pair<int, int>> keys = {
        {Qt::Key_0, 0}, {Qt::Key_1, 1}, {Qt::Key_2, 2}, {Qt::Key_3, 3}, {Qt::Key_4, 4},
        {Qt::Key_5, 5}, {Qt::Key_6, 6}, {Qt::Key_7, 7}, {Qt::Key_8, 8}, {Qt::Key_9, 9},
        {Qt::Key_Asterisk, 10}, {Qt::Key_NumberSign, 11}, {Qt::Key_Return, 11}, {Qt::Key_Enter, 11},
    };
    QList<int> expected;
    for (const auto& [key, tone] : keys) {
        press(*pad, key);
        expected << tone;
    }
    // Queued: nothing has arrived while the events were handled.
    EXPECT_TRUE(tones(*pad).isEmpty());
    // Waits for the number of tones only; the comparison after it checks that they kept the order
    // of the presses.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return tones(*pad).size() == expected.size(); }));
    EXPECT_EQ(tones(*pad), expected);
}

TEST_F(DialpadTest, RepeatsAndOtherKeysSendNothingAndControlVPastes) {
    std::unique_ptr<CommunicationWindowDialpad> pad = recordingPad();
    ASSERT_TRUE(pad && pad->rootObject());
    // Four presses must leave one paste and a single 5: the repeat and the letter drop out, while
    // a digit with Control held still sends its tone.
    press(*pad, Qt::Key_5, Qt::NoModifier, true);
    press(*pad, Qt::Key_A);
    press(*pad, Qt::Key_5, Qt::ControlModifier);
    press(*pad, Qt::Key_V, Qt::ControlModifier);
    // Read without running the event loop, so the paste must reach the QML directly and not
    // through the queue.
    EXPECT_EQ(pad->rootObject()->property("pastes").toInt(), 1);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !tones(*pad).isEmpty(); }));
    // The wait ends at the first tone. This lets a surplus one still in the queue arrive, so that
    // the comparison can catch it.
    QCoreApplication::processEvents();
    EXPECT_EQ(tones(*pad), QList<int>{5});
}

TEST_F(DialpadTest, EscapeFocusLossAndDeactivationHideIt) {
    std::unique_ptr<CommunicationWindowDialpad> pad = recordingPad();
    ASSERT_TRUE(pad);
    QSignalSpy visibility(pad.get(), &CommunicationWindowDialpad::dialpadVisibleChanged);
    // Shows the pad, runs the cause, and wants it hidden with exactly one more signal. The count
    // is taken after showing, because showing may emit the signal too.
    const auto hiddenBy = [&](const std::function<void()>& cause) {
        pad->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pad.get()));
        const int before = visibility.count();
        cause();
        return !pad->isVisible() && visibility.count() == before + 1;
    };
    EXPECT_TRUE(hiddenBy([&] { press(*pad, Qt::Key_Escape); }));
    EXPECT_TRUE(hiddenBy([&] {
        QFocusEvent focusOut(QEvent::FocusOut);
        QCoreApplication::sendEvent(pad.get(), &focusOut);
    }));
    EXPECT_TRUE(hiddenBy([&] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(pad.get(), &deactivate);
    }));
    EXPECT_TRUE(hiddenBy([&] { pad->hideMe(); }));
    // Escape on a hidden pad changes nothing.
    const int before = visibility.count();
    press(*pad, Qt::Key_Escape);
    EXPECT_EQ(visibility.count(), before);
}

TEST_F(DialpadTest, ThePadsQmlSendsOnlyDuringACall) {
    std::unique_ptr<CommunicationWindowDialpad> pad = programPad();
    ASSERT_TRUE(pad && pad->rootObject());
    QQuickItem* display = PondrelTest::findItem(pad->rootObject(), "display");
    ASSERT_TRUE(display);
    // The clipboard holds text that can be dialled, so an empty display later cannot be due to an
    // empty clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("+49 (89) 12#"));

    // No call, then a call not in a call.
    auto* call = new TestSupport::RecordingCall(&m_Session);
    for (bool withCall : {false, true}) {
        m_Session.setCall(withCall ? call : nullptr);
        // Takes a Qt key code, not a tone number.
        pad->sendDTMF(Qt::Key_5);
        QMetaObject::invokeMethod(pad->rootObject(), "appendClipboardText");
    }
    // Sending is queued, so without this the checks for nothing sent would pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(display->property("text").toString(), QString());
    EXPECT_TRUE(TestSupport::RecordingCall::of(call)->sentDtmf().isEmpty());
    EXPECT_TRUE(TestSupport::RecordingCall::of(call)->sentDtmfSequences().isEmpty());
}

TEST_F(DialpadTest, InACallTheDisplayFollowsTonesAndPastes) {
    CallBasePtr* call = activeCall();
    std::unique_ptr<CommunicationWindowDialpad> pad = programPad();
    ASSERT_TRUE(pad && pad->rootObject());
    QQuickItem* display = PondrelTest::findItem(pad->rootObject(), "display");
    ASSERT_TRUE(display);

    pad->sendDTMF(Qt::Key_Asterisk);
    pad->sendDTMF(Qt::Key_NumberSign);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return TestSupport::RecordingCall::of(call)->sentDtmf().size() == 2; }));
    // The asterisk and number sign reach the call as 10 and 11 but show as characters on the
    // display.
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmf(), (QList<int>{10, 11}));
    EXPECT_EQ(display->property("text").toString(), QStringLiteral("*#"));

    QGuiApplication::clipboard()->setText(QStringLiteral("+49 (89) 12#"));
    QMetaObject::invokeMethod(pad->rootObject(), "appendClipboardText");
    // Spaces and brackets are dropped, so "+49 (89) 12#" becomes "+498912#". It goes out as one
    // sequence and leaves the list of single tones alone.
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmfSequences(), QStringList{QStringLiteral("+498912#")});
    EXPECT_EQ(display->property("text").toString(), QStringLiteral("*#+498912#"));

    // A long line keeps its latest digits in sight.
    for (int i = 0; i < 30; ++i) pad->sendDTMF(Qt::Key_0 + i % 10);
    // Two earlier tones and thirty new ones make 32; the pasted sequence is kept in its own list
    // and does not count.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return TestSupport::RecordingCall::of(call)->sentDtmf().size() == 32; }));
    EXPECT_TRUE(display->property("truncated").toBool());
    EXPECT_EQ(display->property("elide").toInt(), Qt::ElideLeft);
    // The loop runs through 0 to 9 three times, so the text ends in 6789, the part that eliding on
    // the left keeps visible.
    EXPECT_TRUE(display->property("text").toString().endsWith(QStringLiteral("6789")));
}

TEST_F(DialpadTest, KeyClicksSendTheirTone) {
    CallBasePtr* call = activeCall();
    std::unique_ptr<CommunicationWindowDialpad> pad = programPad();
    ASSERT_TRUE(pad && pad->rootObject());
    pad->show();
    // Mouse events are sent to the window, which has to be exposed and laid out before its keys
    // have usable positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pad.get()));
    QList<QQuickItem*> keys;
    PondrelTest::collectItems(pad->rootObject(), QStringLiteral("dialpadKey"), &keys);
    ASSERT_EQ(keys.size(), 12);
    for (QQuickItem* key : keys) {
        // Scene coordinates equal window coordinates here, so the mapped centre can be used
        // directly as the click position.
        const QPointF centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2));
        QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // Runs the event loop once between clicks, so each tone can arrive before the next key is
        // pressed.
        QTest::qWait(0);
    }
    // The tones follow the keys' layout order, whose last row is asterisk, 0 and number sign: 10,
    // 0, 11.
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmf(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11}));
}

}  // namespace
