// The simultaneous-ring number control over its item, offscreen: the number
// field, its clear button and the answer-confirmation box against a
// stand-in detail.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/control_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/simultaneous_ring_detail_item.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Corlen::Controllers::SimultaneousRingDetail;

class SimultaneousRingControlTest : public ::testing::Test {
protected:
    SimultaneousRingControlTest() { qputenv("QT_QUICK_BACKEND", "software"); }
    ~SimultaneousRingControlTest() override {
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }

    bool show(SimultaneousRingDetail* over, bool answerConfirmation = true) {
        item = std::make_unique<SimultaneousRingDetailItem>(over, answerConfirmation, nullptr,
                                                            SettingsItemTextId::SimultaneousRingDetail, nullptr);
        item->setEnabled(true);
        window = PondrelTest::showControl(dir, "SettingsSimultaneousRingDetail", item.get(), 320, 80);
        return window != nullptr;
    }
    QQuickItem* find(const char* name) { return PondrelTest::findItem(window->rootObject(), name); }
    void click(QQuickItem* target) {
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void finishTyping(const QString& text) {
        QQuickItem* field = find("numberField");
        field->forceActiveFocus();
        field->setProperty("text", text);
        QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_Return);
    }

    PondrelTest::ProgramQml program;
    SimultaneousRingDetail detail{QStringLiteral("+4930111"), false};
    std::unique_ptr<SimultaneousRingDetailItem> item;
    QTemporaryDir dir;
    std::unique_ptr<QML::Window> window;
};

TEST_F(SimultaneousRingControlTest, EditingANumberWritesItAsTypedAndClearingWritesNone) {
    ASSERT_TRUE(show(&detail));
    QQuickItem* field = find("numberField");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("+4930111"));
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Set number"));
    finishTyping(QStringLiteral("0049 30-999"));
    EXPECT_EQ(detail.getPhoneNumber(), QStringLiteral("0049 30-999"));

    QQuickItem* clear = find("clearButton");
    ASSERT_TRUE(clear->isEnabled());
    click(clear);
    EXPECT_EQ(detail.getPhoneNumber(), QString());
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(SimultaneousRingControlTest, TheBoxWritesTheDetailAndFollowsItAfterAClick) {
    ASSERT_TRUE(show(&detail));
    QQuickItem* box = find("answerConfirmationCheckBox");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->property("text").toString(), QStringLiteral("Answer confirmation required"));
    EXPECT_FALSE(box->property("checked").toBool());
    click(box);
    EXPECT_TRUE(detail.getActive());
    detail.setActive(false);
    EXPECT_FALSE(box->property("checked").toBool());
    detail.setActive(true);
    EXPECT_TRUE(box->property("checked").toBool());
}

TEST_F(SimultaneousRingControlTest, TheBoxIsHiddenWithoutTheAttributeAndOnTheEntry) {
    const struct {
        bool withDetail;
        bool attribute;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withDetail);
        ASSERT_TRUE(show(c.withDetail ? &detail : nullptr, c.attribute));
        EXPECT_FALSE(find("answerConfirmationCheckBox")->isVisible());
    }
}

TEST_F(SimultaneousRingControlTest, TheEntryKeepsTheTypedNumber) {
    ASSERT_TRUE(show(nullptr));
    QStringList announced;
    QObject::connect(item.get(), &SimultaneousRingDetailItem::phoneNumberChanged,
                     [&announced](const QString& number) { announced << number; });
    EXPECT_FALSE(find("clearButton")->isEnabled());
    finishTyping(QStringLiteral("+4930123"));
    EXPECT_EQ(announced, QStringList{"+4930123"});
    EXPECT_EQ(find("numberField")->property("text").toString(), QStringLiteral("+4930123"));
}

}  // namespace
