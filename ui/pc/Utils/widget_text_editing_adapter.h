#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QTextEdit;
class QWidget;

namespace Utils {

class TextFieldActionsHandler;

// Makes a widget line edit or rich-text editor look like a text context of
// the text-field actions handler: the properties "selectedText", "readOnly"
// and "canPaste" and the slots copy(), cut(), paste() and selectAll(). It
// follows the editor's focus and lives as long as the editor. A password
// field reports no selection, so its clear text never reaches the Edit menu.
class TextEditingAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly CONSTANT)
    Q_PROPERTY(bool canPaste READ canPaste CONSTANT)
    Q_PROPERTY(QString selectedText READ getSelectedText NOTIFY selectedTextChanged)
public:
    TextEditingAdapter(QLineEdit* editor, Utils::TextFieldActionsHandler* handler);
    TextEditingAdapter(QTextEdit* editor, Utils::TextFieldActionsHandler* handler);
    TextEditingAdapter(QWidget* editor, Utils::TextFieldActionsHandler* handler);

    // Gives every line edit and text edit below the widget an adapter; the
    // editors' own children are not searched.
    static void createAdapters(QWidget* widget, Utils::TextFieldActionsHandler* handler);

    QString getSelectedText() const;
    bool isReadOnly() const;
    bool canPaste() const;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void selectedTextChanged();

public slots:
    void copy();
    void cut();
    void paste();
    void selectAll();

private slots:
    void onSelectionChanged();

private:
    QPointer<QWidget> m_Editor;
    QPointer<Utils::TextFieldActionsHandler> m_Handler;
};

}  // namespace Utils
