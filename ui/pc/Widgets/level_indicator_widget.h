#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace Widgets {

// A signal level as bars in three bands: green up to 70 % of the width,
// yellow up to 90 %, red above.
class LevelIndicatorWidget : public QWidget {
    Q_OBJECT
public:
    explicit LevelIndicatorWidget(QWidget* parent = nullptr);

    // The band widths in pixels, as last computed.
    int greenWidth() const { return m_GreenWidth; }
    int yellowWidth() const { return m_YellowWidth; }
    int redWidth() const { return m_RedWidth; }

    virtual void drawIndicatorSection(QPainter& painter, int height, int start, int width,
                                      QColor colour);

public slots:
    // A level on the scale 0 to 1.
    void onSignalLevelNormChanged(double value);
    void onSignalLevelAbsChanged(long abs_value);
    void onSignalLimitAbsChanged(long abs_limit);
    void setAbsLimit(long limit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setBands(double ratio);
    void setBandsFromAbsoluteLevel();

    int m_Limit = 100;
    int m_Level = 0;
    int m_GreenWidth = 0;
    int m_YellowWidth = 0;
    int m_RedWidth = 0;
};

}  // namespace Widgets
