/*
 * Drives TextFieldActionsHandler with small QML objects built from text, and once with an adapter
 * around a line edit, in the role of the focused field. Passing a field to setEnabled(true, ...)
 * makes it the handler's context, and the copy, cut, paste and select-all states follow from the
 * properties and methods it offers. Commands call the context's methods by name, and those methods
 * raise counters that the tests read back. HandlerLog records the resulting signals, so tests can
 * check their order as well as their values. The selected text and the clipboard are further
 * inputs, and both can change without a change of context.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/Utils/widget_text_editing_adapter.h"

namespace {

using Utils::TextFieldActionsHandler;

// Records the handler's signals in order.
class HandlerLog {
public:
    // The lambdas capture this and the connections name no receiver object, so the log has to stay
    // alive and at the same address for as long as the handler can emit.
    explicit HandlerLog(TextFieldActionsHandler* handler) {
        QObject::connect(handler, &TextFieldActionsHandler::selectedTextChanged,
                         [this] { m_Entries << QStringLiteral("text"); });
        // Builds one recorder per signal. The bool is formatted as a number, so an enabled copy is
        // logged as "copy(1)" and a disabled one as "copy(0)".
        const auto record = [this](const char* name) {
            return [this, name](bool on) { m_Entries << QStringLiteral("%1(%2)").arg(name).arg(on); };
        };
        QObject::connect(handler, &TextFieldActionsHandler::copyEnabled, record("copy"));
        QObject::connect(handler, &TextFieldActionsHandler::cutEnabled, record("cut"));
        QObject::connect(handler, &TextFieldActionsHandler::pasteEnabled, record("paste"));
        QObject::connect(handler, &TextFieldActionsHandler::selectAllEnabled, record("all"));
    }
    // Emptying the log on each call limits every check to the signals since the previous one. A
    // call whose result is ignored discards the signals of a setup step.
    QStringList take() {
        QStringList entries = m_Entries;
        m_Entries.clear();
        return entries;
    }

private:
    QStringList m_Entries;
};

QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items) result << QString::fromUtf8(item);
    return result;
}

class TextFieldActionsHandlerTest : public ::testing::Test {
protected:
    // The clipboard is shared by all tests in the process. Text left by an earlier one would put a
    // Paste entry into menus that are expected without it.
    TextFieldActionsHandlerTest() { QGuiApplication::clipboard()->clear(); }

    // A QML text context: its properties and methods as the field offers them.
    QObject* context(const QByteArray& body) {
        QQmlComponent component(&m_Engine);
        // The counters are declared here, so a body adds just the functions and properties that
        // its case needs.
        component.setData("import QtQml 2.0\nQtObject {\n property int copies: 0\n"
                          " property int cuts: 0\n property int pastes: 0\n"
                          " property int handledPastes: 0\n property int selections: 0\n" +
                              body + "\n}\n",
                          QUrl());
        // create() leaves ownership with the caller, so the object goes into m_Contexts and lives
        // until the fixture is destroyed, beyond the local component.
        QObject* object = component.create();
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        m_Contexts.emplace_back(object);
        return object;
    }

    // As this is a plain character pointer, callers wrap it in a QByteArray before joining it to
    // another literal with +.
    static constexpr const char* kAllMethods =
        " function copy() { copies++ }\n function cut() { cuts++ }\n"
        " function paste() { pastes++ }\n function selectAll() { selections++ }\n";

    // The application comes before every member that needs it.
    struct Gui {
        // Members are initialised before the body of the fixture's constructor runs, so creating
        // the application there would be too late for the engine and the handler.
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    QQmlEngine m_Engine;
    std::vector<std::unique_ptr<QObject>> m_Contexts;
    // Declared last and so destroyed first: the handler goes while its contexts still exist, and
    // the contexts go before the engine that created them.
    TextFieldActionsHandler m_Handler{nullptr};
};

TEST_F(TextFieldActionsHandlerTest, EnableRulesFollowTheContext) {
    // Copy needs a selection and a copy() method, and a read-only field with a selection still
    // gives copy but not cut. Select-all needs nothing but its method. With handlingPaste set,
    // paste depends on handlePaste() alone: the dial pad gets it although canPaste is false, while
    // the next row is refused it although paste() and canPaste are both there.
    const struct {
        const char* name;
        QByteArray body;
        bool copy, cut, paste, selectAll;
    } cases[] = {
        {"read-only with a selection",
         QByteArray(kAllMethods) + " property string selectedText: 'abc'\n property bool readOnly: true\n"
                                   " property bool canPaste: false",
         true, false, false, true},
        {"editable with a selection",
         QByteArray(kAllMethods) + " property string selectedText: 'abc'\n property bool canPaste: true",
         true, true, true, true},
        {"no selection", QByteArray(kAllMethods) + " property bool canPaste: true", false, false,
         true, true},
        {"dial pad", " property bool handlingPaste: true\n property bool canPaste: false\n"
                     " function handlePaste() { handledPastes++ }",
         false, false, true, false},
        {"handling without handlePaste()",
         QByteArray(kAllMethods) + " property bool handlingPaste: true\n property bool canPaste: true",
         false, false, false, true},
        {"no methods", " property string selectedText: 'abc'\n property bool canPaste: true", false,
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject* field = context(c.body);
        m_Handler.setEnabled(true, field);
        EXPECT_TRUE(m_Handler.checkContext(field));
        EXPECT_EQ(m_Handler.isCopyEnabled(), c.copy);
        EXPECT_EQ(m_Handler.isCutEnabled(), c.cut);
        EXPECT_EQ(m_Handler.isPasteEnabled(), c.paste);
        EXPECT_EQ(m_Handler.isSelectAllEnabled(), c.selectAll);
        // Releasing the field leaves the shared handler without a context before the next row, and
        // checkContext() then no longer matches it.
        m_Handler.setEnabled(false, field);
        EXPECT_FALSE(m_Handler.checkContext(field));
    }
}

TEST_F(TextFieldActionsHandlerTest, ADialPadFieldPastesThroughItsOwnMethod) {
    // The field offers both paste() and handlePaste(), so the counters tell which one ran. With
    // handlingPaste set, the ordinary paste() is not called as well.
    QObject* field = context(QByteArray(kAllMethods) +
                             " property bool handlingPaste: true\n function handlePaste() { handledPastes++ }");
    m_Handler.setEnabled(true, field);
    m_Handler.paste();
    EXPECT_EQ(field->property("handledPastes").toInt(), 1);
    EXPECT_EQ(field->property("pastes").toInt(), 0);
    // There is no selected text, so copy and cut would be reported as disabled, and yet both reach
    // the field. The commands do not check the enabled states; that is left to whoever calls them.
    m_Handler.copy();
    m_Handler.cut();
    m_Handler.selectAll();
    EXPECT_EQ(field->property("copies").toInt(), 1);
    EXPECT_EQ(field->property("cuts").toInt(), 1);
    EXPECT_EQ(field->property("selections").toInt(), 1);
}

TEST_F(TextFieldActionsHandlerTest, AnAdapterPastesByItsCanPaste) {
    for (bool readOnly : {false, true}) {
        QLineEdit editor;
        editor.setReadOnly(readOnly);
        // The adapter is destroyed before the editor it wraps, and the handler is told to let go
        // of it at the end of each pass, before that happens.
        Utils::TextEditingAdapter adapter(&editor, &m_Handler);
        m_Handler.setEnabled(true, &adapter);
        EXPECT_EQ(m_Handler.isPasteEnabled(), !readOnly);
        m_Handler.setEnabled(false, &adapter);
    }
}

TEST_F(TextFieldActionsHandlerTest, FocusMovesAnnounceTheLeavingAndTheComingField) {
    QObject* a = context(QByteArray(kAllMethods) + " property string selectedText: 'from a'\n"
                                                   " property bool canPaste: true");
    QObject* b = context(QByteArray(kAllMethods) + " property string selectedText: ''");
    // Done before the log is connected, so the signals for this first field are not recorded.
    m_Handler.setEnabled(true, a);
    HandlerLog log(&m_Handler);

    m_Handler.setEnabled(false, a);
    EXPECT_EQ(log.take(), list({"copy(0)", "cut(0)", "paste(0)", "all(0)"}));
    // Leaving a field switches all four states off but keeps its selected text, until another
    // field becomes the context.
    EXPECT_EQ(m_Handler.getSelectedText(), QStringLiteral("from a"));
    m_Handler.setEnabled(true, b);
    // Field b has an empty selection and no canPaste, which leaves select-all. The selected text
    // changes from "from a" to empty here without a "text" entry, so a listener cannot rely on
    // selectedTextChanged when the context changes.
    EXPECT_EQ(log.take(), list({"copy(0)", "cut(0)", "paste(0)", "all(1)"}));
    EXPECT_TRUE(m_Handler.getSelectedText().isEmpty());

    // B reports before A leaves: A's leaving is ignored.
    m_Handler.setEnabled(true, a);
    log.take();
    m_Handler.setEnabled(true, b);
    log.take();
    // A field that is not the current context cannot switch the handler off. Without this rule, a
    // late report from a would disable the actions of b, which already has the focus.
    m_Handler.setEnabled(false, a);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_TRUE(m_Handler.checkContext(b));
    // Enabling the field that is already the context emits nothing.
    m_Handler.setEnabled(true, b);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(TextFieldActionsHandlerTest, SelectedTextReannouncesCopyAndCutOnAChange) {
    QObject* field = context(QByteArray(kAllMethods) + " property bool canPaste: true");
    m_Handler.setEnabled(true, field);
    HandlerLog log(&m_Handler);
    m_Handler.setSelectedText(QStringLiteral("sel"));
    // The text is announced first, then the two states that depend on it; paste and select-all are
    // not repeated. The field has no selectedText property, so copy and cut follow the text given
    // to the handler.
    EXPECT_EQ(log.take(), list({"text", "copy(1)", "cut(1)"}));
    m_Handler.setSelectedText(QStringLiteral("sel"));
    EXPECT_TRUE(log.take().isEmpty());
    // Reading it by name shows that the text is also exposed as a Qt property, which is how QML
    // would reach it.
    EXPECT_EQ(m_Handler.property("selectedText").toString(), QStringLiteral("sel"));

    QGuiApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
    // A clipboard change makes the handler announce paste again, without a call from the field. No
    // event loop is run in between, so the signal has to arrive during setText().
    EXPECT_EQ(log.take(), list({"paste(1)"}));
}

TEST_F(TextFieldActionsHandlerTest, ContextMenuActionsComeFromTheSelectionAndTheClipboard) {
    // Passed as the parent of the actions, so they are deleted together with it at the end of the
    // test.
    QObject owner;
    // Writes a menu as text: "-" stands for a separator, and a trailing "!" marks a disabled
    // action.
    const auto describe = [](const QList<QAction*>& actions) {
        QStringList result;
        for (const QAction* action : actions)
            result << (action->isSeparator() ? QStringLiteral("-")
                                             : action->text() + (action->isEnabled() ? "" : "!"));
        return result;
    };
    // With no selection and an empty clipboard, Cut, Copy and Paste are left out altogether rather
    // than shown as disabled.
    EXPECT_EQ(describe(m_Handler.getActions(&owner, false)), list({"-", "Select All"}));

    m_Handler.setSelectedText(QStringLiteral("sel"));
    const QList<QAction*> withSelection = m_Handler.getActions(&owner, false);
    EXPECT_EQ(describe(withSelection), list({"Cut", "Copy", "-", "Select All"}));
    EXPECT_EQ(withSelection.at(0)->shortcut(), QKeySequence(QKeySequence::Cut));
    EXPECT_EQ(withSelection.at(1)->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(withSelection.at(3)->shortcut(), QKeySequence(QKeySequence::SelectAll));
    EXPECT_EQ(withSelection.at(0)->parent(), &owner);
    // Passing true disables Cut and Copy but keeps them listed, as there is still selected text.
    EXPECT_EQ(describe(m_Handler.getActions(&owner, true)), list({"Cut!", "Copy!", "-", "Select All"}));

    // Text on the clipboard is enough for a Paste entry. No context is set yet, so the menu does
    // not depend on one.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    const QList<QAction*> withPaste = m_Handler.getActions(&owner, false);
    EXPECT_EQ(describe(withPaste), list({"Cut", "Copy", "Paste", "-", "Select All"}));
    EXPECT_EQ(withPaste.at(2)->shortcut(), QKeySequence(QKeySequence::Paste));

    // The actions run the handler's commands on its context.
    QObject* field = context(kAllMethods);
    // The context is set after the actions were created, so they must look it up when triggered
    // and not when built.
    m_Handler.setEnabled(true, field);
    // The separator is triggered along with the rest and runs no command: each counter still ends
    // at one.
    for (QAction* action : withPaste) action->trigger();
    EXPECT_EQ(field->property("cuts").toInt(), 1);
    EXPECT_EQ(field->property("copies").toInt(), 1);
    EXPECT_EQ(field->property("pastes").toInt(), 1);
    EXPECT_EQ(field->property("selections").toInt(), 1);
}

TEST_F(TextFieldActionsHandlerTest, CommandsWithoutAContextOnlyLog) {
    // With no context there is nothing to invoke, and each command reports that with one log line
    // of its own instead of failing harder.
    m_Handler.copy();
    m_Handler.paste();
    m_Handler.cut();
    m_Handler.selectAll();
    EXPECT_EQ(m_Log.count("copy: QMetaObject::invokeMethod( m_Context, s_CopySig ) failed"), 1u);
    EXPECT_EQ(m_Log.count("paste: QMetaObject::invokeMethod( m_Context, handlePaste ? "
                          "s_HandlePasteSig : s_PasteSig ) failed"),
              1u);
    EXPECT_EQ(m_Log.count("cut: QMetaObject::invokeMethod( m_Context, s_CutSig ) failed"), 1u);
    EXPECT_EQ(m_Log.count("selectAll: QMetaObject::invokeMethod( m_Context, s_SelectAllSig ) failed"),
              1u);
    // The total of four rules out further messages besides those matched above.
    EXPECT_EQ(m_Log.lines().size(), 4u);
}

}  // namespace
