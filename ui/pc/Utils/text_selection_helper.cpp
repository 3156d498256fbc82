#include "ui/pc/Utils/text_selection_helper.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Utils {

TextSelection::TextSelection(QObject* parent) : QObject(parent) {}

void TextSelection::setSelection(const QString& text, int start, int end) {
    m_Text = text;
    m_Start = start;
    m_End = end;
}

void TextSelection::clearSelection() {
    setSelection(QString(), -1, -1);
    emit selectionCleared();
}

TextSelectionHelper::TextSelectionHelper(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Utils::TextSelection*>("TextSelection*");
}

TextSelection* TextSelectionHelper::initSelection(int index, int position) {
    // A record this replaces stays a child of the helper until it dies.
    auto* selection = new TextSelection(this);
    selection->setSelection(QString(), position, position);
    m_Selections.insert(index, selection);
    emit selectedTextChanged();
    return selection;
}

void TextSelectionHelper::updateSelection(int index, QString text, int startPos, int endPos) {
    TextSelection*& selection = m_Selections[index];
    if (!selection) selection = new TextSelection(this);
    selection->setSelection(text, startPos, endPos);
    emit selectedTextChanged();
}

void TextSelectionHelper::deselectIndex(int index) {
    if (TextSelection* selection = m_Selections.value(index)) selection->clearSelection();
    emit selectedTextChanged();
}

void TextSelectionHelper::clearSelection() {
    for (TextSelection* selection : qAsConst(m_Selections)) selection->clearSelection();
    qDeleteAll(m_Selections);
    m_Selections.clear();
    emit selectedTextChanged();
}

void TextSelectionHelper::selectAll() { emit selectAllClicked(); }

TextSelection* TextSelectionHelper::getSelection(int index) const {
    return m_Selections.value(index, nullptr);
}

QString TextSelectionHelper::getFullSelection() const {
    QString text;
    for (const TextSelection* selection : m_Selections) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += selection->getSelection();
    }
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    text.replace(QChar(0x2028), QLatin1Char('\r'));
    text.remove(QChar(0xFFFC));
    return text;
}

void TextSelectionHelper::copy() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(getFullSelection(), QClipboard::Clipboard);
}

}  // namespace Utils
