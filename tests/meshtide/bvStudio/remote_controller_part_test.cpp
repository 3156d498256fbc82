// The controller's side driven by text lines, as a second participant
// program drives it: Lee (this process) controls, Ann is the controllee and
// the channel peer that hears what the lines send.
#include <gtest/gtest.h>

#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/meshtide/support/remote_controller_part.h"
#include "tests/support/event_loop_runner.h"

namespace {

using E = TRemoteControlEvent;
using TestSupport::spinUntil;

class RemoteControllerPartTest : public RemoteControlSessionTest {
protected:
    void SetUp() override {
        RemoteControlSessionTest::SetUp();
        if (HasFatalFailure()) return;
        fPart = std::make_unique<TestSupport::RemoteControllerPart>(*fData);
    }
    void TearDown() override {
        fPart.reset();
        RemoteControlSessionTest::TearDown();
    }
    void takeControlOfAnn() {
        setVariable(TRemoteControlData::kRemoteControlControllee, tag(kAnn));
        setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
        ASSERT_EQ(fPart->run(QStringLiteral("control")), "ok control share1");
        ASSERT_TRUE(spinUntil([&] { return fData->amIControlling(); }, 20000));
    }
    std::unique_ptr<TestSupport::RemoteControllerPart> fPart;
};

TEST_F(RemoteControllerPartTest, LinesWithoutControlSendNothing) {
    EXPECT_EQ(fPart->run(QStringLiteral("control")), "error no share runs");
    EXPECT_EQ(fPart->run(QStringLiteral("click")), "error not controlling: click");
    EXPECT_EQ(fPart->run(QStringLiteral("active")), "active 0");
    setVariable(TRemoteControlData::kRemoteControlControllee, tag(kAnn));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
}

TEST_F(RemoteControllerPartTest, LinesBecomeTheControllersEvents) {
    takeControlOfAnn();
    for (const char* line : {"move 40 30", "click", "type a", "press Shift", "type b",
                             "down", "clipboard two words"})
        EXPECT_EQ(fPart->run(QString::fromLatin1(line)), QStringLiteral("ok ") + line);
    const struct {
        E::ERemoteEventType type;
        int detail;  // the key, the button, or the position's x
    } expected[] = {{E::kRC_MouseMove, 40},       {E::kRC_MouseDown, E::kButtonLeft},
                    {E::kRC_MouseUp, E::kButtonLeft}, {E::kRC_KeyDown, Qt::Key_A},
                    {E::kRC_KeyUp, Qt::Key_A},    {E::kRC_KeyDown, Qt::Key_Shift},
                    {E::kRC_KeyDown, Qt::Key_B},  {E::kRC_KeyUp, Qt::Key_B},
                    {E::kRC_MouseDown, E::kButtonLeft}, {E::kRC_ClipboardText, 0}};
    const auto received = receivedUntilMarker(kAnn);
    std::string types;
    for (const auto& one : received) types += std::to_string(one.event.eventType()) + " ";
    ASSERT_EQ(received.size(), std::size(expected)) << types;
    for (size_t i = 0; i < received.size(); ++i) {
        const E& event = received[i].event;
        EXPECT_EQ(event.eventType(), expected[i].type) << i;
        EXPECT_EQ(event.id(), "share1") << i;
        switch (event.eventType()) {
            case E::kRC_MouseMove:
                EXPECT_EQ(event.mouseMove(), QPoint(40, 30));
                break;
            case E::kRC_MouseDown:
            case E::kRC_MouseUp:
                EXPECT_EQ(event.button(), expected[i].detail) << i;
                break;
            case E::kRC_KeyDown:
            case E::kRC_KeyUp: {
                unsigned int key = 0, mask = 0;
                unsigned short button = 0;
                event.keyDown(key, mask, button);
                EXPECT_EQ(key, unsigned(expected[i].detail)) << i;
                break;
            }
            default:
                EXPECT_EQ(event.clipboardText(), "two words");
        }
    }
    for (const char* line : {"move 1", "type 7", "jump"})
        EXPECT_TRUE(fPart->run(QString::fromLatin1(line)).startsWith("error")) << line;
}

TEST_F(RemoteControllerPartTest, ActiveFollowsTheControlleesReport) {
    takeControlOfAnn();
    E localUse(QStringLiteral("share1"), E::kRC_ControlActive);
    localUse.setActive(false);
    ASSERT_TRUE(sendToLee(kAnn, localUse));
    ASSERT_TRUE(spinUntil([&] { return fPart->run(QStringLiteral("active")) == "active 1"; }, 20000));
    localUse.setActive(true);
    ASSERT_TRUE(sendToLee(kAnn, localUse));
    EXPECT_TRUE(spinUntil([&] { return fPart->run(QStringLiteral("active")) == "active 0"; }, 20000));
}

}  // namespace
