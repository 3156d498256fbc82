#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace Utils {

// The selection inside one chat message; -1, -1 and no text when nothing
// is selected.
class TextSelection : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectionStart READ getSelectionStart)
    Q_PROPERTY(int selectionEnd READ getSelectionEnd)
    Q_PROPERTY(QString selection READ getSelection)
public:
    explicit TextSelection(QObject* parent = nullptr);

    void setSelection(const QString& text, int start, int end);
    Q_INVOKABLE void clearSelection();

    int getSelectionStart() const { return m_Start; }
    int getSelectionEnd() const { return m_End; }
    QString getSelection() const { return m_Text; }

signals:
    void selectionCleared();

private:
    int m_Start = -1;
    int m_End = -1;
    QString m_Text;
};

// Gathers a selection that runs across separately rendered chat messages
// into one text, by message index, and copies it.
class TextSelectionHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedText READ getFullSelection NOTIFY selectedTextChanged)
public:
    explicit TextSelectionHelper(QObject* parent = nullptr);

    Q_INVOKABLE Utils::TextSelection* initSelection(int index, int position);
    Q_INVOKABLE void updateSelection(int index, QString text, int startPos, int endPos);
    Q_INVOKABLE void deselectIndex(int index);
    Q_INVOKABLE void clearSelection();
    // The chat view answers by selecting every message itself.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE Utils::TextSelection* getSelection(int index) const;
    // The records' texts in index order, one CR between them, line
    // separators as CR and no object replacement characters.
    Q_INVOKABLE QString getFullSelection() const;

signals:
    void selectedTextChanged();
    void selectAllClicked();

public slots:
    // Puts the full selection on the clipboard (not the selection buffer).
    void copy();

private:
    QMap<int, TextSelection*> m_Selections;
};

}  // namespace Utils
