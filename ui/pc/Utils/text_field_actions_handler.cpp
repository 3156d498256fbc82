#include "ui/pc/Utils/text_field_actions_handler.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMetaObject>

#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/text_field_actions_handler")

namespace Utils {
namespace {

// The context's methods, by the names they are invoked with.
constexpr char s_CopySig[] = "copy";
constexpr char s_CutSig[] = "cut";
constexpr char s_PasteSig[] = "paste";
constexpr char s_HandlePasteSig[] = "handlePaste";
constexpr char s_SelectAllSig[] = "selectAll";

QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

}  // namespace

TextFieldActionsHandler::TextFieldActionsHandler(QObject* parent) : QObject(parent) {
    if (QClipboard* board = clipboard())
        PONDREL_CONNECT_CHECK(3, connect(board, SIGNAL(changed(QClipboard::Mode)), this,
                                         SLOT(onClipboardChanged())));
}

bool TextFieldActionsHandler::contextHas(const char* method) const {
    if (!m_Context) return false;
    const QByteArray signature = QByteArray(method) + "()";
    return m_Context->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

bool TextFieldActionsHandler::contextFlag(const char* property) const {
    return m_Context && m_Context->property(property).toBool();
}

bool TextFieldActionsHandler::isCopyEnabled() const {
    return contextHas(s_CopySig) && !m_SelectedText.isEmpty();
}

bool TextFieldActionsHandler::isCutEnabled() const {
    return contextHas(s_CutSig) && !contextFlag("readOnly") && !m_SelectedText.isEmpty();
}

bool TextFieldActionsHandler::isPasteEnabled() const {
    const bool handling = contextFlag("handlingPaste");
    if (!contextHas(handling ? s_HandlePasteSig : s_PasteSig)) return false;
    return handling || contextFlag("canPaste");
}

bool TextFieldActionsHandler::isSelectAllEnabled() const { return contextHas(s_SelectAllSig); }

void TextFieldActionsHandler::setSelectedText(const QString& text) {
    if (text == m_SelectedText) return;
    m_SelectedText = text;
    emit selectedTextChanged();
    emit copyEnabled(isCopyEnabled());
    emit cutEnabled(isCutEnabled());
}

void TextFieldActionsHandler::setEnabled(bool enabled, QObject* context) {
    if (enabled) {
        if (context == m_Context) return;
        m_Context = context;
    } else {
        if (context != m_Context) return;
        m_Context = nullptr;
    }
    if (!context) return;
    // The text of a field that just left stays stored, unannounced.
    m_SelectedText = context->property("selectedText").toString();
    emit copyEnabled(isCopyEnabled());
    emit cutEnabled(isCutEnabled());
    emit pasteEnabled(isPasteEnabled());
    emit selectAllEnabled(isSelectAllEnabled());
}

bool TextFieldActionsHandler::checkContext(QObject* context) const {
    return context && context == m_Context;
}

void TextFieldActionsHandler::onClipboardChanged() { emit pasteEnabled(isPasteEnabled()); }

void TextFieldActionsHandler::copy() {
    OVRA_CHECK(QMetaObject::invokeMethod( m_Context, s_CopySig ));
}

void TextFieldActionsHandler::cut() {
    OVRA_CHECK(QMetaObject::invokeMethod( m_Context, s_CutSig ));
}

void TextFieldActionsHandler::paste() {
    const bool handlePaste = contextFlag("handlingPaste");
    OVRA_CHECK(QMetaObject::invokeMethod( m_Context, handlePaste ? s_HandlePasteSig : s_PasteSig ));
}

void TextFieldActionsHandler::selectAll() {
    OVRA_CHECK(QMetaObject::invokeMethod( m_Context, s_SelectAllSig ));
}

QList<QAction*> TextFieldActionsHandler::getActions(QObject* parent, bool disableCutCopy) const {
    QList<QAction*> actions;
    // The actions only call the handler's slots.
    auto* self = const_cast<TextFieldActionsHandler*>(this);
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                         void (TextFieldActionsHandler::*slot)()) {
        auto* action = new QAction(text, parent);
        action->setShortcut(QKeySequence(key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, self, slot);
        actions << action;
    };
    if (!m_SelectedText.isEmpty()) {
        add(tr("Cut"), QKeySequence::Cut, !disableCutCopy, &TextFieldActionsHandler::cut);
        add(tr("Copy"), QKeySequence::Copy, !disableCutCopy, &TextFieldActionsHandler::copy);
    }
    QClipboard* board = clipboard();
    if (board && !board->text(QClipboard::Clipboard).isEmpty())
        add(tr("Paste"), QKeySequence::Paste, true, &TextFieldActionsHandler::paste);
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    actions << separator;
    add(tr("Select All"), QKeySequence::SelectAll, true, &TextFieldActionsHandler::selectAll);
    return actions;
}

}  // namespace Utils
