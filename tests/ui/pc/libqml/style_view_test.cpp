// The style view and the debug key chords, offscreen, driven with key events
// on windows (through the window-system interface, so the application's
// keyboard modifiers follow them).
#include <QFile>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/shortcut_handler.h"
#include "ui/pc/libqml/style_view.h"

namespace {

constexpr Qt::KeyboardModifiers kChord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// A short name for the shared lookup by object name. Callers use its result at once or check it
// for null first.
const auto firstItem = PondrelTest::findItem;

// Waits until the view is destroyed and returns false if that does not happen in time. Deferred
// deletions are posted events that plain event processing may leave in the queue, so each round
// delivers them explicitly. The QPointer turns null by itself when the object goes.
bool deletedSoon(const QPointer<QML::StyleView>& view) {
    return TestSupport::spinUntil([&view] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.isNull();
    });
}

// Holds what both groups of tests need: a configuration for the handlers, the QML program, and the
// windows that receive the keys. Each test makes its own ShortcutHandler, because what the handler
// reads at construction is part of what is tested.
class DebugChordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The software renderer keeps rendering on this thread, so key events
        // sent to a window never wait on a render thread.
        qputenv("QT_QUICK_BACKEND", "software");
        // Created here and not in an initialiser, so that the backend variable is already set when
        // Qt Quick first looks at it.
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }
    void TearDown() override {
        // The view goes first, then the typing windows, and m_Program only afterwards with the
        // fixture's members, so no window outlives it. Deleting a null instance does nothing,
        // which covers tests that never opened the view.
        delete QML::StyleView::instance();
        m_Windows.clear();
    }
    // A shown window with a text input that has the focus and counts its keys.
    QML::Window* typingWindow() {
        auto window = PondrelTest::loadQmlText(m_Dir, QStringLiteral("Typing.qml"),
                                               "import QtQuick 2.5\n"
                                               "Item { width: 100; height: 40\n"
                                               "  TextInput { objectName: 'input'; focus: true; width: 100; height: 40\n"
                                               "    property int keys: 0\n"
                                               "    Keys.onPressed: { if (event.key === Qt.Key_N) keys = keys + 1; event.accepted = false } } }\n");
        EXPECT_TRUE(window);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. So a failed load is recorded by EXPECT, and the null result makes the caller's
        // own ASSERT stop the test.
        if (!window) return nullptr;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The fixture keeps the window until TearDown. The raw pointer handed out stays valid when
        // the vector grows, since only the unique_ptr moves and not the window.
        m_Windows.push_back(std::move(window));
        return m_Windows.back().get();
    }
    // Sends presses without releases, so every key in the list is still down when the next one
    // arrives. That is what makes a chord of two letters.
    static void pressChordKeys(QWindow* window, std::initializer_list<Qt::Key> keys) {
        for (Qt::Key key : keys) QTest::keyPress(window, key, kChord);
    }
    // Lets go of the letters under the full chord, then sends a Shift release without modifiers,
    // so that the last event leaves none set for the keys that follow.
    static void releaseAll(QWindow* window, std::initializer_list<Qt::Key> keys) {
        for (Qt::Key key : keys) QTest::keyRelease(window, key, kChord);
        QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    }

    Corlen::Configuration::Config m_Config;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QTemporaryDir m_Dir;
    std::vector<std::unique_ptr<QML::Window>> m_Windows;
};

// Each pass builds a handler with the setting at one value and flips the setting right after. With
// false first and true afterwards the chord must stay silent, and with true first it must fire
// once, so only the value at construction counts.
TEST_F(DebugChordsTest, XmppConsoleChordFollowsTheConfigurationReadOnce) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        m_Config.setValue(Corlen::Configuration::Config::XmppDebugConsoleEnabled, enabled);
        Utils::ShortcutHandler handler(&m_Config, nullptr);
        // Read once: a later change does not count.
        m_Config.setValue(Corlen::Configuration::Config::XmppDebugConsoleEnabled, !enabled);
        QSignalSpy console(&handler, &Utils::ShortcutHandler::showXmppDebugConsole);
        QWindow* window = typingWindow();
        ASSERT_TRUE(window);
        QTest::keyClick(window, Qt::Key_X, kChord);
        EXPECT_EQ(console.count(), enabled ? 1 : 0);
    }
}

TEST_F(DebugChordsTest, SessionChordFiresOncePerPressAndTheTextFieldStillGetsTheKey) {
    Utils::ShortcutHandler handler(&m_Config, nullptr);
    QSignalSpy session(&handler, &Utils::ShortcutHandler::showSessionDebugWindow);
    QML::Window* window = typingWindow();
    ASSERT_TRUE(window);
    QQuickItem* input = firstItem(window->rootObject(), "input");
    ASSERT_TRUE(input && input->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_N, kChord);
    EXPECT_EQ(session.count(), 1);
    QTest::keyClick(window, Qt::Key_N, kChord);
    EXPECT_EQ(session.count(), 2);
    // Two chords give two signals and also two counted keys: the handler watches the presses
    // without taking them from the focused field.
    EXPECT_EQ(input->property("keys").toInt(), 2);
    // Without modifiers a letter is only a letter.
    QTest::keyClick(window, Qt::Key_N);
    EXPECT_EQ(session.count(), 2);
    EXPECT_EQ(input->property("keys").toInt(), 3);
}

// Checks that the letters count only while both are down, and that their order does not matter: C
// then S opens the view the first time, S then C the second time.
TEST_F(DebugChordsTest, StyleViewOpensOnlyForCAndSHeldTogether) {
    Utils::ShortcutHandler handler(&m_Config, nullptr);
    QML::Window* window = typingWindow();
    ASSERT_TRUE(window);
    // One after the other, released in between: 67 and 83 alone match nothing.
    QTest::keyClick(window, Qt::Key_C, kChord);
    QTest::keyClick(window, Qt::Key_S, kChord);
    EXPECT_FALSE(QML::StyleView::instance());

    pressChordKeys(window, {Qt::Key_C, Qt::Key_S});
    QPointer<QML::StyleView> view = QML::StyleView::instance();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->rootObject());
    // Both letters must be up again before the next chord. Otherwise keys still held from this one
    // would count towards it.
    releaseAll(window, {Qt::Key_S, Qt::Key_C});

    // Again: the same window, loaded and shown again.
    view->hide();
    // Kept only to compare addresses. Showing the view again loads its QML anew and replaces the
    // root item, so this pointer must not be dereferenced after the second chord.
    QObject* firstRoot = view->rootObject();
    pressChordKeys(window, {Qt::Key_S, Qt::Key_C});
    EXPECT_EQ(QML::StyleView::instance(), view.data());
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(view->rootObject(), firstRoot);
    releaseAll(window, {Qt::Key_C, Qt::Key_S});
}

// The style view itself, opened as the handler opens it.
class StyleViewTest : public DebugChordsTest {
protected:
    // The handler lives only for this call, while the view stays reachable through instance()
    // until the test or TearDown deletes it. Returns null if no view was made, after recording a
    // failure.
    QML::StyleView* open() {
        Utils::ShortcutHandler handler(&m_Config, nullptr);
        handler.showStyleView();
        QML::StyleView* view = QML::StyleView::instance();
        EXPECT_TRUE(view && view->rootObject());
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        return view;
    }
    static QQuickItem* list(QML::StyleView* view) { return firstItem(view->rootObject(), "colorList"); }
    static int current(QML::StyleView* view) { return list(view)->property("currentIndex").toInt(); }
    // An item view creates delegates only for rows near its visible part, so the row is scrolled
    // to the top (mode 0, the beginning) before it is asked for. Without that, itemAtIndex gives
    // null for distant rows. A later scroll may destroy the row, so fetch it again instead of
    // keeping it.
    static QQuickItem* rowAt(QML::StyleView* view, int index) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(list(view), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
        QMetaObject::invokeMethod(list(view), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        return row;
    }
    static QQuickItem* fieldOf(QQuickItem* row) { return firstItem(row, "colorField"); }
};

TEST_F(StyleViewTest, OneWindowTitledStyleViewThatEscapeClosesAndDeletes) {
    QPointer<QML::StyleView> view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title(), QStringLiteral("Style view"));
    EXPECT_EQ(view->minimumSize(), QSize(375, 400));
    EXPECT_GE(view->width(), 375);
    EXPECT_GE(view->height(), 400);
    // Escape leads to a deferred deletion, so the test waits for the QPointer to clear. After that
    // instance() must be null too, not a dangling pointer.
    QTest::keyClick(view.data(), Qt::Key_Escape);
    EXPECT_TRUE(deletedSoon(view));
    EXPECT_FALSE(QML::StyleView::instance());
}

TEST_F(StyleViewTest, FontChordTogglesTheFontRow) {
    QML::StyleView* view = open();
    ASSERT_TRUE(view);
    QSignalSpy toggled(view, &QML::StyleView::fontSelectorVisibleChanged);
    QQuickItem* fontRow = firstItem(view->rootObject(), "fontRow");
    ASSERT_TRUE(fontRow);
    EXPECT_FALSE(fontRow->isVisible());
    QTest::keyClick(view, Qt::Key_F, kChord);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return toggled.count() == 1; }));
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(fontRow->isVisible());
    QTest::keyClick(view, Qt::Key_F, kChord);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return toggled.count() == 2; }));
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    EXPECT_FALSE(fontRow->isVisible());
}

// Follows the current row through the keys. Backtab on row 0 wraps to the last row and Down from
// there returns to 0. Tab then leaves row 0 unedited for row 1 without a colour change, and Return
// on the edited row 1 writes once and moves to row 2.
TEST_F(StyleViewTest, RowKeysWrapAndWriteOnlyEditedTexts) {
    QML::StyleView* view = open();
    ASSERT_TRUE(view);
    view->requestActivate();
    const int count = list(view)->property("count").toInt();
    ASSERT_EQ(count, m_Program->style->colorNames().size());
    QQuickItem* first = rowAt(view, 0);
    ASSERT_TRUE(first);
    fieldOf(first)->forceActiveFocus();
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(view), count - 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(current(view), 0);

    // Attached only now, so that the count covers the unedited Tab and the edited Return: 0 after
    // the first, 1 after the second.
    QSignalSpy colors(m_Program->style.get(), &QML::Style::colorsChanged);
    fieldOf(rowAt(view, 0))->forceActiveFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(current(view), 1);
    EXPECT_EQ(colors.count(), 0);

    const QString name = m_Program->style->colorNames().at(1);
    QQuickItem* field = fieldOf(rowAt(view, 1));
    field->forceActiveFocus();
    field->setProperty("text", QStringLiteral("#123456"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(colors.count(), 1);
    EXPECT_EQ(m_Program->style->getColor(name), QColor(QStringLiteral("#123456")));
    EXPECT_EQ(current(view), 2);
}

TEST_F(StyleViewTest, GroupColoursAreBoldAfterTheDeclaredOnes) {
    QML::StyleView* view = open();
    ASSERT_TRUE(view);
    const QStringList names = m_Program->style->colorNames();
    ASSERT_EQ(names.size(), 138);
    // Rows 0 to 113 are the declared colours in normal weight and rows 114 to 137 the 24 group
    // colours in bold. Adding a colour to either part means changing both the total of 138 and the
    // limit of 114.
    for (int i = 0; i < names.size(); ++i) {
        QQuickItem* row = rowAt(view, i);
        ASSERT_TRUE(row) << i;
        QQuickItem* label = firstItem(row, "colorLabel");
        EXPECT_EQ(label->property("text").toString(), names.at(i));
        const bool bold = label->property("font").value<QFont>().bold();
        EXPECT_EQ(bold, i >= 114) << names.at(i).toStdString();
    }
}

TEST_F(StyleViewTest, ExportProposesItsNameAndCarriesTheFontWithTheFontRow) {
    QML::StyleView* view = open();
    ASSERT_TRUE(view);
    QObject* root = view->rootObject();
    EXPECT_EQ(root->property("proposedExportName").toString(), QStringLiteral("colors.csv"));
    view->toggleFontSelectorVisibility();
    EXPECT_EQ(root->property("proposedExportName").toString(), QStringLiteral("style.csv"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style.csv"));
    // The argument is wrapped in a QVariant because functions written in QML take untyped
    // parameters. The call runs directly on this thread, so the file can be read as soon as it
    // returns.
    QMetaObject::invokeMethod(root, "exportTo", Q_ARG(QVariant, QUrl::fromLocalFile(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("defaultFontFamily"));
}

}  // namespace
