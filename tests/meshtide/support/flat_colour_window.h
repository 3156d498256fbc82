#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <utility>

namespace TestSupport {

// A frameless window, placed by itself, of a few flat colours: a background
// and areas over it (in the window's coordinates). Flat areas come through
// a share's colour reduction and PNG coding exactly.
class FlatColourWindow : public QWidget {
public:
    using Area = std::pair<QRect, QColor>;

    FlatColourWindow(const QRect& geometry, const QColor& background, QVector<Area> areas)
        : m_Background(background), m_Areas(std::move(areas)) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_Background);
        for (const Area& area : m_Areas) painter.fillRect(area.first, area.second);
    }

private:
    QColor m_Background;
    QVector<Area> m_Areas;
};

}  // namespace TestSupport
