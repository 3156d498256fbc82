#include "ui/pc/Widgets/level_indicator_widget.h"

#include <QPainter>

namespace Widgets {

namespace {
constexpr double kGreenEnd = 0.7;
constexpr double kYellowEnd = 0.9;
constexpr int kBarStep = 5;
constexpr int kBarWidth = 2;  // a rectangle of this width strokes 3 pixels
}  // namespace

LevelIndicatorWidget::LevelIndicatorWidget(QWidget* parent) : QWidget(parent) {}

void LevelIndicatorWidget::setBands(double ratio) {
    const double width = this->width();
    if (ratio <= kGreenEnd) {
        m_GreenWidth = static_cast<int>(ratio * width);
        m_YellowWidth = 0;
        m_RedWidth = 0;
    } else if (ratio <= kYellowEnd) {
        m_GreenWidth = static_cast<int>(kGreenEnd * width);
        m_YellowWidth = static_cast<int>((ratio - kGreenEnd) * width);
        m_RedWidth = 0;
    } else {
        m_GreenWidth = static_cast<int>(kGreenEnd * width);
        m_YellowWidth = static_cast<int>((kYellowEnd - kGreenEnd) * width);
        m_RedWidth = static_cast<int>((ratio - kYellowEnd) * width);
    }
    update();
}

void LevelIndicatorWidget::setBandsFromAbsoluteLevel() {
    if (m_Limit < 1) return;
    setBands(static_cast<double>(m_Level) / static_cast<double>(m_Limit));
}

void LevelIndicatorWidget::onSignalLevelNormChanged(double value) { setBands(value); }

void LevelIndicatorWidget::onSignalLevelAbsChanged(long abs_value) {
    m_Level = static_cast<int>(abs_value);
    setBandsFromAbsoluteLevel();
}

void LevelIndicatorWidget::onSignalLimitAbsChanged(long abs_limit) {
    m_Limit = static_cast<int>(abs_limit);
    setBandsFromAbsoluteLevel();
}

void LevelIndicatorWidget::setAbsLimit(long limit) { onSignalLimitAbsChanged(limit); }

void LevelIndicatorWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    if (m_GreenWidth > 0) drawIndicatorSection(painter, h, 0, m_GreenWidth, Qt::darkGreen);
    if (m_YellowWidth > 0)
        drawIndicatorSection(painter, h, m_GreenWidth, m_YellowWidth, Qt::yellow);
    if (m_RedWidth > 0)
        drawIndicatorSection(painter, h, m_GreenWidth + m_YellowWidth, m_RedWidth, Qt::red);
}

void LevelIndicatorWidget::drawIndicatorSection(QPainter& painter, int height, int start,
                                                int width, QColor colour) {
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.setPen(colour);
    for (int x = start; x < start + width; x += kBarStep)
        painter.drawRect(x, 0, kBarWidth, height - 1);
}

}  // namespace Widgets
