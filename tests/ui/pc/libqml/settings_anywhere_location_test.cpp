// The anywhere location control over its item, offscreen: the row of box,
// number and "+"/"-" button, the details behind it, and the entry's
// reduced form.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/control_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/vantrel_anywhere_location_item.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;

// Drives the real QML control with synthetic mouse and key input, and compares what it displays
// with what the item holds, in both directions. The fixture fills one item with a number, a
// description and the active flag; a test body may change it again before show() loads the control
// over it. find(), click() and finishTyping() go through the window, so they need a show() that
// returned true. Changes made to the item after show() must reach the control through its
// bindings, without a reload.
class AnywhereLocationControlTest : public ::testing::Test {
protected:
    AnywhereLocationControlTest() {
        // Set before a window exists, because Qt Quick chooses its rendering backend when it sets
        // up the first scene graph.
        qputenv("QT_QUICK_BACKEND", "software");
        item.setPhoneNumber(QStringLiteral("+4930111"));
        item.setDescription(QStringLiteral("Office"));
        item.setActive(true);
    }
    ~AnywhereLocationControlTest() override {
        // Member order would destroy the window before the item anyway; the explicit reset also
        // puts it ahead of Destroy(), which runs before any member goes.
        window.reset();
        Utils::QObjectLanguageChange::Destroy();
    }

    bool show() {
        window = PondrelTest::showControl(dir, "SettingsVantrelAnywhereLocation", &item, 360, 220);
        return window != nullptr;
    }
    QQuickItem* find(const char* name) { return PondrelTest::findItem(window->rootObject(), name); }
    void click(QQuickItem* target) {
        // The mouse event takes window coordinates, so the centre is mapped first: an item 40 by
        // 20 at scene (100, 50) is clicked at (120, 60).
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void finishTyping(const char* field, const QString& text) {
        QQuickItem* input = find(field);
        input->forceActiveFocus();
        // Setting the property changes the text but does not end the editing; the Return key does,
        // and it reaches the field because the field was given the focus first.
        input->setProperty("text", text);
        QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_Return);
    }

    PondrelTest::ProgramQml program;
    VantrelAnywhereLocationItem item{nullptr, SettingsItemTextId::VantrelAnywhereLocation, nullptr};
    QTemporaryDir dir;
    std::unique_ptr<QML::Window> window;
};

TEST_F(AnywhereLocationControlTest, TheRowShowsTheLocationAndTheDescriptionWhileClosed) {
    ASSERT_TRUE(show());
    EXPECT_EQ(find("numberField")->property("text").toString(), QStringLiteral("+4930111"));
    EXPECT_EQ(find("numberField")->property("placeholderText").toString(), QStringLiteral("Add number"));
    EXPECT_TRUE(find("activeCheckBox")->isVisible());
    EXPECT_TRUE(find("activeCheckBox")->property("checked").toBool());
    EXPECT_EQ(find("expandButton")->property("text").toString(), QStringLiteral("+"));
    EXPECT_TRUE(find("descriptionLabel")->isVisible());
    EXPECT_EQ(find("descriptionLabel")->property("text").toString(), QStringLiteral("Office"));
    EXPECT_FALSE(find("details")->isVisible());

    // An empty description must hide the label even though the row is still closed.
    item.setDescription(QString());
    EXPECT_FALSE(find("descriptionLabel")->isVisible());
}

TEST_F(AnywhereLocationControlTest, TheDetailsOpenBehindTheButtonAndWriteEveryChange) {
    ASSERT_TRUE(show());
    click(find("expandButton"));
    ASSERT_TRUE(find("details")->isVisible());
    EXPECT_EQ(find("expandButton")->property("text").toString(), QStringLiteral("-"));
    EXPECT_FALSE(find("descriptionLabel")->isVisible());
    EXPECT_EQ(find("descriptionField")->property("text").toString(), QStringLiteral("Office"));
    EXPECT_EQ(find("descriptionField")->property("placeholderText").toString(), QStringLiteral("Set Description"));

    const struct {
        const char* box;
        const char* text;
        // A getter pointer lets the loop check the stored option in the item, not merely the tick
        // in the box.
        bool (VantrelAnywhereLocationItem::*value)() const;
    } options[] = {
        {"dontDivertCallsCheckBox", "Don\u2019t Divert (e.g. Forward) Calls",
         &VantrelAnywhereLocationItem::getDontDivertCalls},
        {"answerConfirmationCheckBox", "Answer Confirmation", &VantrelAnywhereLocationItem::getAnswerConfirmation},
        {"callControlCheckBox", "Call Control", &VantrelAnywhereLocationItem::getCallControl},
    };
    for (const auto& option : options) {
        SCOPED_TRACE(option.box);
        QQuickItem* box = find(option.box);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("text").toString(), QString::fromUtf8(option.text));
        click(box);
        // One click has to turn the option on, so the check also relies on the option starting
        // off.
        EXPECT_TRUE((item.*option.value)());
    }
    // The opposite direction: a change made in the item must untick the box that was just clicked.
    item.setCallControl(false);
    EXPECT_FALSE(find("callControlCheckBox")->property("checked").toBool());

    finishTyping("descriptionField", QStringLiteral("Desk"));
    EXPECT_EQ(item.getDescription(), QStringLiteral("Desk"));
    click(find("activeCheckBox"));
    // The constructor made the item active, so this one click turns it off.
    EXPECT_FALSE(item.getActive());
    click(find("expandButton"));
    EXPECT_FALSE(find("details")->isVisible());
    // The closed row must show the text typed a moment ago, not the "Office" it was opened with.
    EXPECT_EQ(find("descriptionLabel")->property("text").toString(), QStringLiteral("Desk"));
}

TEST_F(AnywhereLocationControlTest, TheNumberIsWrittenAsTypedAndClearingWritesNone) {
    ASSERT_TRUE(show());
    finishTyping("numberField", QStringLiteral("0049 30-222"));
    // The prefix, the space and the dash survive, so the control does not normalise the number.
    EXPECT_EQ(item.getPhoneNumber(), QStringLiteral("0049 30-222"));
    QStringList announced;
    // Connected after the typing, so the list records the clearing alone.
    QObject::connect(&item, &VantrelAnywhereLocationItem::phoneNumberChanged,
                     [&announced](const QString& number) { announced << number; });
    click(find("clearButton"));
    // One entry means one signal: clearing must not announce the change twice.
    EXPECT_EQ(announced, QStringList{""});
    EXPECT_FALSE(find("clearButton")->isEnabled());
}

TEST_F(AnywhereLocationControlTest, TheEntryHidesTheBoxAndTheButton) {
    // The reduced form is set up before show(), so this covers the state the control starts in,
    // not a later switch to it.
    item.setAllowExpansion(false);
    item.setActive(false);
    item.setPhoneNumber(QString());
    item.setDescription(QString());
    ASSERT_TRUE(show());
    EXPECT_FALSE(find("activeCheckBox")->isVisible());
    EXPECT_FALSE(find("expandButton")->isVisible());
    EXPECT_FALSE(find("details")->isVisible());
    // In a window 360 wide, a field of more than 300 shows that the hidden box and button leave
    // their space to it.
    EXPECT_GT(find("numberField")->width(), 300);
    EXPECT_EQ(find("numberField")->property("text").toString(), QString());

    item.setEnabled(false);
    EXPECT_FALSE(find("control")->isEnabled());
}

}  // namespace
