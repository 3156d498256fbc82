/*
 * Answers the input method's query for the current selection with a stored text and leaves the
 * other queries to QQuickItem, announcing the text only when it changes.
 */
#include "ui/pc/libqml/items/text_selection_focus_item.h"

TextSelectionFocusItem::TextSelectionFocusItem(QQuickItem* parent) : QQuickItem(parent) {}

void TextSelectionFocusItem::setSelectedText(const QString& text) {
    if (text == m_SelectedText) return;
    m_SelectedText = text;
    emit selectedTextChanged();
}

QVariant TextSelectionFocusItem::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCurrentSelection) return m_SelectedText;
    return QQuickItem::inputMethodQuery(query);
}
