#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

namespace Utils {

// The Edit commands (Cut, Copy, Paste, Select All) of one window, for
// whichever text field has the focus. It knows nothing of the field's type:
// the field (the context) offers the methods "copy()", "cut()", "paste()",
// "handlePaste()", "selectAll()" and the properties "selectedText",
// "readOnly", "canPaste", "handlingPaste", found and called by name. A field
// announces itself with setEnabled(true, field) and leaves with
// setEnabled(false, field).
class TextFieldActionsHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedText READ getSelectedText WRITE setSelectedText NOTIFY
                   selectedTextChanged)
public:
    explicit TextFieldActionsHandler(QObject* parent);

    QString getSelectedText() const { return m_SelectedText; }
    // Re-announces copy and cut only.
    void setSelectedText(const QString& text);

    Q_INVOKABLE void setEnabled(bool enabled, QObject* context);
    Q_INVOKABLE bool checkContext(QObject* context) const;

    bool isCopyEnabled() const;
    bool isCutEnabled() const;
    bool isPasteEnabled() const;
    bool isSelectAllEnabled() const;

    // New actions for a context menu, offered from the stored selection and
    // the clipboard alone.
    QList<QAction*> getActions(QObject* parent, bool disableCutCopy) const;

signals:
    void selectedTextChanged();
    void copyEnabled(bool enabled);
    void cutEnabled(bool enabled);
    void pasteEnabled(bool enabled);
    void selectAllEnabled(bool enabled);

public slots:
    void copy();
    void cut();
    void paste();
    void selectAll();

private slots:
    void onClipboardChanged();

private:
    bool contextHas(const char* method) const;
    bool contextFlag(const char* property) const;

    QString m_SelectedText;
    QPointer<QObject> m_Context;
};

}  // namespace Utils
