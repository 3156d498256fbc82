#pragma once

#include <QQuickItem>
#include <QString>

// An invisible item holding the selected text of a view that is no text
// field (the chat view): while it has the focus, the platform's copy and the
// window's Edit actions see that text as the current selection.
class TextSelectionFocusItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString selectedText READ getSelectedText WRITE setSelectedText NOTIFY
                   selectedTextChanged)
public:
    explicit TextSelectionFocusItem(QQuickItem* parent = nullptr);

    QString getSelectedText() const { return m_SelectedText; }
    void setSelectedText(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void selectedTextChanged();

private:
    QString m_SelectedText;
};
