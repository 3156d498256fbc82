#include "ui/pc/Utils/widget_text_editing_adapter.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/text_field_actions_handler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/widget_text_editing_adapter")

namespace Utils {

TextEditingAdapter::TextEditingAdapter(QLineEdit* editor, TextFieldActionsHandler* handler)
    : TextEditingAdapter(static_cast<QWidget*>(editor), handler) {}

TextEditingAdapter::TextEditingAdapter(QTextEdit* editor, TextFieldActionsHandler* handler)
    : TextEditingAdapter(static_cast<QWidget*>(editor), handler) {}

TextEditingAdapter::TextEditingAdapter(QWidget* editor, TextFieldActionsHandler* handler)
    : QObject(editor), m_Editor(editor), m_Handler(handler) {
    OVRA_CHECK(editor && handler);
    if (!editor) return;
    PONDREL_CONNECT_CHECK(
        3, connect(editor, SIGNAL(selectionChanged()), this, SLOT(onSelectionChanged())));
    editor->installEventFilter(this);
}

void TextEditingAdapter::createAdapters(QWidget* widget, TextFieldActionsHandler* handler) {
    OVRA_ASSERT_RETURN(widget);
    for (QObject* child : widget->children()) {
        if (auto* line = qobject_cast<QLineEdit*>(child))
            new TextEditingAdapter(line, handler);
        else if (auto* text = qobject_cast<QTextEdit*>(child))
            new TextEditingAdapter(text, handler);
        else if (auto* inner = qobject_cast<QWidget*>(child))
            createAdapters(inner, handler);
    }
}

QString TextEditingAdapter::getSelectedText() const {
    OVRA_ASSERT_RETURN_VALUE(m_Editor, QString());
    if (const auto* line = qobject_cast<const QLineEdit*>(m_Editor.data()))
        return line->echoMode() == QLineEdit::Normal ? line->selectedText() : QString();
    if (const auto* text = qobject_cast<const QTextEdit*>(m_Editor.data()))
        return text->textCursor().selection().toPlainText();
    return QString();
}

bool TextEditingAdapter::isReadOnly() const {
    OVRA_ASSERT_RETURN_VALUE(m_Editor, false);
    return m_Editor->property("readOnly").toBool();
}

bool TextEditingAdapter::canPaste() const {
    OVRA_ASSERT_RETURN_VALUE(m_Editor, false);
    return !isReadOnly();
}

bool TextEditingAdapter::eventFilter(QObject* object, QEvent* event) {
    if (m_Handler && object == m_Editor) {
        if (event->type() == QEvent::FocusIn) m_Handler->setEnabled(true, this);
        if (event->type() == QEvent::FocusOut) m_Handler->setEnabled(false, this);
    }
    return QObject::eventFilter(object, event);
}

void TextEditingAdapter::onSelectionChanged() {
    if (m_Handler) m_Handler->setSelectedText(getSelectedText());
    emit selectedTextChanged();
}

void TextEditingAdapter::copy() { OVRA_CHECK(QMetaObject::invokeMethod( m_Editor, "copy" )); }

void TextEditingAdapter::cut() { OVRA_CHECK(QMetaObject::invokeMethod( m_Editor, "cut" )); }

void TextEditingAdapter::paste() { OVRA_CHECK(QMetaObject::invokeMethod( m_Editor, "paste" )); }

void TextEditingAdapter::selectAll() {
    OVRA_CHECK(QMetaObject::invokeMethod( m_Editor, "selectAll" ));
}

}  // namespace Utils
