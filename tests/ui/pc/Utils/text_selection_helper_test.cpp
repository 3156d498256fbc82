/*
 * Drives a helper that keeps one text selection per message index and joins them into a single
 * string. Selections enter through updateSelection or initSelection, and the tests read them back
 * through getFullSelection, the selectedText property, the change signals and the clipboard. Every
 * test gets a helper of its own from the fixture, so indexes used in one test cannot show up in
 * another.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/gui_application.h"
#include "ui/pc/Utils/text_selection_helper.h"

namespace {

using Utils::TextSelection;
using Utils::TextSelectionHelper;

class TextSelectionHelperTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the application is certain to exist for
    // the test bodies but not for the helper's own constructor.
    TextSelectionHelperTest() { TestSupport::EnsureGuiApplication(); }
    TextSelectionHelper m_Helper;
};

TEST_F(TextSelectionHelperTest, TheFullSelectionJoinsTheMessagesInIndexOrder) {
    // Records are listed in the order they are added, which differs from index order in the first
    // case: 5 then 2 gives "first\rsecond". An empty message between two others keeps its
    // separator ("a\r\rb"), while an empty one at the front adds none ("b"). Newline and U+2028
    // both come out as a carriage return, and the image placeholder U+FFFC is dropped.
    const struct {
        const char* name;
        QList<QPair<int, QString>> records;
        QString full;
    } cases[] = {
        {"two messages", {{5, QStringLiteral("second")}, {2, QStringLiteral("first")}},
         QStringLiteral("first\rsecond")},
        {"an empty one between", {{1, QStringLiteral("a")}, {2, QString()}, {3, QStringLiteral("b")}},
         QStringLiteral("a\r\rb")},
        {"an empty one first", {{1, QString()}, {2, QStringLiteral("b")}}, QStringLiteral("b")},
        {"line breaks and images",
         {{1, QStringLiteral("x\ny") + QChar(0x2028) + QStringLiteral("z") + QChar(0xFFFC)}},
         QStringLiteral("x\ry\rz")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper is shared by all cases. Without this, index 3 of the second case would still
        // add its text to the third.
        m_Helper.clearSelection();
        for (const auto& record : c.records)
            m_Helper.updateSelection(record.first, record.second, 0, record.second.size());
        EXPECT_EQ(m_Helper.getFullSelection(), c.full);
        EXPECT_EQ(m_Helper.property("selectedText").toString(), c.full);
    }
}

TEST_F(TextSelectionHelperTest, RecordsComeAndGoByIndex) {
    QSignalSpy changed(&m_Helper, &TextSelectionHelper::selectedTextChanged);
    // A new record starts as an empty range, with start and end both at the given position, here
    // 7.
    TextSelection* first = m_Helper.initSelection(1, 7);
    EXPECT_EQ(first->getSelectionStart(), 7);
    EXPECT_EQ(first->getSelectionEnd(), 7);
    EXPECT_EQ(m_Helper.getSelection(1), first);
    EXPECT_EQ(m_Helper.getSelection(2), nullptr);
    m_Helper.updateSelection(2, QStringLiteral("new"), 0, 3);
    ASSERT_NE(m_Helper.getSelection(2), nullptr);
    EXPECT_EQ(changed.count(), 2);

    QSignalSpy cleared(first, &TextSelection::selectionCleared);
    // Deselecting resets the positions to -1 and tells the record, but keeps the object: index 1
    // still yields the same pointer.
    m_Helper.deselectIndex(1);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(first->getSelectionStart(), -1);
    EXPECT_EQ(m_Helper.getSelection(1), first);
    // No record has index 42. The count still goes from two to four over the two deselectIndex
    // calls.
    m_Helper.deselectIndex(42);
    EXPECT_EQ(changed.count(), 4);

    QSignalSpy selectAll(&m_Helper, &TextSelectionHelper::selectAllClicked);
    m_Helper.selectAll();
    EXPECT_EQ(selectAll.count(), 1);

    // The spy has to be attached before clearSelection, because afterwards index 2 yields null.
    QSignalSpy secondCleared(m_Helper.getSelection(2), &TextSelection::selectionCleared);
    m_Helper.clearSelection();
    EXPECT_EQ(secondCleared.count(), 1);
    EXPECT_EQ(m_Helper.getSelection(2), nullptr);
    EXPECT_TRUE(m_Helper.getFullSelection().isEmpty());
    // The pointer type must also be registered under its name without the namespace, so that a
    // lookup by that string finds the same type id.
    EXPECT_EQ(QMetaType::type("TextSelection*"), qMetaTypeId<Utils::TextSelection*>());
}

TEST_F(TextSelectionHelperTest, CopyPutsTheFullSelectionOnTheClipboard) {
    m_Helper.updateSelection(1, QStringLiteral("one"), 0, 3);
    m_Helper.updateSelection(2, QStringLiteral("two"), 0, 3);
    m_Helper.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("one\rtwo"));
}

}  // namespace
