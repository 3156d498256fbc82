/*
 * Builds a dialog of Qt editors, lets the adapter code attach itself to them, and drives focus,
 * selection, read-only state and clipboard commands to see what the adapters and their shared
 * handler report. The fixture attaches the adapters once, in its constructor, so a test shows the
 * dialog only when it needs keyboard focus. Focus decides which adapter is the handler's context,
 * and the handler's own answers then follow that editor. The final test does without the dialog
 * and gives adapters a null or plain widget, checking neutral results and exact log counts.
 */
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/Utils/widget_text_editing_adapter.h"

namespace {

using Utils::TextEditingAdapter;
using Utils::TextFieldActionsHandler;

// The search stops at direct children, so an adapter sitting deeper, such as under a text edit's
// viewport, is not taken for the editor's own. The result is null when the editor has none.
TextEditingAdapter* adapterOf(QWidget* editor) {
    return editor->findChild<TextEditingAdapter*>(QString(), Qt::FindDirectChildrenOnly);
}

// A dialog with a line edit inside a frame inside a group box, a second line
// edit, a rich-text editor and a password field, shown offscreen.
class EditingDialogTest : public ::testing::Test {
protected:
    EditingDialogTest() {
        auto* group = new QGroupBox(&m_Dialog);
        auto* frame = new QFrame(group);
        m_Nested = new QLineEdit(frame);
        m_Other = new QLineEdit(&m_Dialog);
        m_Rich = new QTextEdit(&m_Dialog);
        m_Password = new QLineEdit(&m_Dialog);
        m_Password->setEchoMode(QLineEdit::Password);
        auto* layout = new QVBoxLayout(&m_Dialog);
        for (QWidget* widget : {static_cast<QWidget*>(group), static_cast<QWidget*>(m_Other),
                                static_cast<QWidget*>(m_Rich), static_cast<QWidget*>(m_Password)})
            layout->addWidget(widget);
        (new QVBoxLayout(group))->addWidget(frame);
        (new QVBoxLayout(frame))->addWidget(m_Nested);
        // Comes after the whole widget tree is built: the call is given just the dialog and the
        // handler, so the editors have to be reachable from the dialog by then.
        TextEditingAdapter::createAdapters(&m_Dialog, &m_Handler);
    }

    // Gives the editor the keyboard focus in the shown dialog.
    static bool focus(QWidget* editor) {
        editor->setFocus(Qt::OtherFocusReason);
        // Focus may arrive through the event loop, so the result is waited for. Tests assert on
        // it, because a context check means nothing if the focus never moved.
        return TestSupport::spinUntil([editor] { return editor->hasFocus(); });
    }
    void show() {
        m_Dialog.show();
        QApplication::setActiveWindow(&m_Dialog);
        ASSERT_TRUE(TestSupport::spinUntil([this] { return m_Dialog.isActiveWindow(); }));
    }

    // The application comes before the widgets.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    // Declared before the dialog and therefore destroyed after it. The adapters are children of
    // the dialog's editors, so they go while the handler they were given still exists.
    TextFieldActionsHandler m_Handler{nullptr};
    QDialog m_Dialog;
    QLineEdit* m_Nested;
    QLineEdit* m_Other;
    QTextEdit* m_Rich;
    QLineEdit* m_Password;
};

TEST_F(EditingDialogTest, EveryEditorButNoneInsideOneGetsAnAdapter) {
    for (QWidget* editor : {static_cast<QWidget*>(m_Nested), static_cast<QWidget*>(m_Other),
                            static_cast<QWidget*>(m_Rich), static_cast<QWidget*>(m_Password)})
        EXPECT_NE(adapterOf(editor), nullptr);
    // A QTextEdit holds an inner viewport widget. This search is recursive, so it shows that
    // nothing below the viewport was taken for an editor; the total of 4 is then one adapter for
    // each editor above.
    EXPECT_EQ(m_Rich->viewport()->findChildren<TextEditingAdapter*>().size(), 0);
    EXPECT_EQ(m_Dialog.findChildren<TextEditingAdapter*>().size(), 4);
}

TEST_F(EditingDialogTest, TheFocusedEditorIsTheHandlersContext) {
    show();
    ASSERT_TRUE(focus(m_Nested));
    EXPECT_TRUE(m_Handler.checkContext(adapterOf(m_Nested)));
    ASSERT_TRUE(focus(m_Rich));
    EXPECT_TRUE(m_Handler.checkContext(adapterOf(m_Rich)));
    EXPECT_FALSE(m_Handler.checkContext(adapterOf(m_Nested)));

    // A focus-out of an editor that is not current changes nothing.
    QFocusEvent out(QEvent::FocusOut);
    // sendEvent delivers at once and leaves the real focus on the rich-text editor, so this is a
    // stray focus-out from an editor that lost the context earlier.
    QCoreApplication::sendEvent(m_Nested, &out);
    EXPECT_TRUE(m_Handler.checkContext(adapterOf(m_Rich)));
}

TEST_F(EditingDialogTest, AdaptersReportTheirEditorsSelectionAndPasteState) {
    show();
    ASSERT_TRUE(focus(m_Other));
    m_Other->setText(QStringLiteral("hello world"));
    m_Other->setSelection(0, 5);
    EXPECT_EQ(adapterOf(m_Other)->getSelectedText(), QStringLiteral("hello"));
    EXPECT_EQ(m_Handler.getSelectedText(), QStringLiteral("hello"));
    // Cut is enabled because the focused editor is writable and has a selection; the handler takes
    // both from the adapter of its context.
    EXPECT_TRUE(m_Handler.isCutEnabled());

    m_Rich->setPlainText(QStringLiteral("rich text"));
    QTextCursor cursor = m_Rich->textCursor();
    cursor.setPosition(0);
    // Keeping the anchor at 0 while moving to 4 selects the first four characters, "rich".
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_Rich->setTextCursor(cursor);
    EXPECT_EQ(adapterOf(m_Rich)->getSelectedText(), QStringLiteral("rich"));

    m_Password->setText(QStringLiteral("secret"));
    m_Password->selectAll();
    // All six characters are selected, yet the adapter reports nothing. With focus on this field
    // the handler must also see no text and keep copy disabled.
    EXPECT_TRUE(adapterOf(m_Password)->getSelectedText().isEmpty());
    ASSERT_TRUE(focus(m_Password));
    EXPECT_TRUE(m_Handler.getSelectedText().isEmpty());
    EXPECT_FALSE(m_Handler.isCopyEnabled());

    m_Other->setReadOnly(true);
    EXPECT_FALSE(adapterOf(m_Other)->canPaste());
    // Read by name through the meta-object: an unknown property would give an invalid variant,
    // which converts to false and fails the check.
    EXPECT_TRUE(adapterOf(m_Other)->property("readOnly").toBool());
    EXPECT_TRUE(adapterOf(m_Rich)->canPaste());
}

TEST_F(EditingDialogTest, AdaptersRunTheirEditorsCommands) {
    m_Other->setText(QStringLiteral("abc"));
    TextEditingAdapter* adapter = adapterOf(m_Other);
    adapter->selectAll();
    EXPECT_EQ(m_Other->selectedText(), QStringLiteral("abc"));
    // The cut both empties the editor and fills the clipboard that the paste below reads, so the
    // order matters. The dialog is not shown, since the adapter is called directly and needs no
    // focus.
    adapter->cut();
    EXPECT_TRUE(m_Other->text().isEmpty());
    adapter->paste();
    EXPECT_EQ(m_Other->text(), QStringLiteral("abc"));
    EXPECT_EQ(m_Log.count("failed"), 0u);
}

TEST(TextEditingAdapterTest, AMissingEditorIsLoggedAndReadsAsNothing) {
    TestSupport::EnsureGuiApplication();
    Ovra::Test::LogCapture log;
    TextFieldActionsHandler handler(nullptr);
    TextEditingAdapter adapter(static_cast<QWidget*>(nullptr), &handler);
    EXPECT_EQ(log.count("editor && handler failed"), 1u);
    EXPECT_TRUE(adapter.getSelectedText().isEmpty());
    EXPECT_FALSE(adapter.isReadOnly());
    EXPECT_FALSE(adapter.canPaste());
    // One line for each of the three reads above: getSelectedText, isReadOnly and canPaste.
    // Another read added before this check changes the count.
    EXPECT_EQ(log.count("m_Editor failed. Returning from failed assertion with return value"), 3u);
    adapter.copy();
    EXPECT_EQ(log.count("QMetaObject::invokeMethod( m_Editor, \"copy\" ) failed"), 1u);

    TextEditingAdapter::createAdapters(nullptr, &handler);
    EXPECT_EQ(log.count("widget failed. Returning from failed assertion"), 1u);

    // A plain widget is no editor: nothing selected.
    QWidget plain;
    TextEditingAdapter other(&plain, &handler);
    EXPECT_TRUE(other.getSelectedText().isEmpty());
}

}  // namespace
