#pragma once

#include <QPoint>
#include <QQuickItem>
#include <QString>

#include "ui/pc/libqml/window/qml_window.h"

class QTimer;

namespace QML {

// The frameless window a tool tip is shown in. A close request from the
// window system never closes it.
class ToolTipView : public Window {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    ToolTipView();

    QString text() const { return m_Text; }
    void setText(const QString& text);

    bool handleClose() override { return false; }

signals:
    void textChanged();

private:
    QString m_Text;
};

// A tool tip of QML's own: shown near the pointer after a delay, hidden
// after a display time that grows with the text.
class QmlToolTip : public QQuickItem {
    Q_OBJECT
public:
    explicit QmlToolTip(QQuickItem* parent = nullptr);
    ~QmlToolTip() override;

    Q_INVOKABLE void showToolTip(QString text, int showAfterMsec, int msecDisplayTime);
    Q_INVOKABLE void showToolTip(QString text, int showAfterMsec);
    Q_INVOKABLE void showToolTip(QString text);
    Q_INVOKABLE void hideToolTip();

    // Beside the pointer, flipped left or up where the screen's available
    // area would cut the view.
    QPoint getToolTipPosition() const;
    void workaroundToRemoveGhostTooltip();

    ToolTipView* view() const { return m_View; }

private slots:
    void showTimerTimeout();
    void hideTimerTimeout();

private:
    ToolTipView* m_View;
    int m_DisplayTime = 0;
    QTimer* m_ShowTimer;
    QTimer* m_HideTimer;
};

}  // namespace QML
