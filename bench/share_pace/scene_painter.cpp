#include "bench/share_pace/scene_painter.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "bench/share_pace/marker.h"

namespace SharePace {

namespace {

// A frameless window placed by the painter, painted by a function.
class PaintedWindow : public QWidget {
public:
    PaintedWindow(const QRect& place, std::function<void(QPainter&)> paint) : m_Paint(std::move(paint)) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(place);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_Paint(painter);
    }

private:
    std::function<void(QPainter&)> m_Paint;
};

const QString kLines[] = {
    QStringLiteral("The share follows the screen as a viewer watches it."),
    QStringLiteral("Each line scrolls up by its height, ten lines a second."),
    QStringLiteral("0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOP"),
    QStringLiteral("A clock ticks, a window moves, and text scrolls by."),
    QStringLiteral("Frames, delays, bytes and the sharer's processor time."),
};

}  // namespace

struct ScenePainter::Scene {
    int periodMs;
    QRect area;
    std::function<void(QPainter&, int change)> paint;
    std::function<QPoint(int change)> place;  // null: the window stays
};

ScenePainter::ScenePainter(const QString& scene, int first) : m_First(first) {
    if (scene == QLatin1String("clock")) {
        m_Scene.reset(new Scene{1000, QRect(400, 300, 260, 70),
                                [](QPainter& painter, int) {
                                    painter.fillRect(painter.window(), QColor(250, 250, 240));
                                    QFont font = painter.font();
                                    font.setPixelSize(48);
                                    painter.setFont(font);
                                    painter.setPen(Qt::black);
                                    painter.drawText(painter.window(), Qt::AlignCenter,
                                                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
                                },
                                nullptr});
    } else if (scene == QLatin1String("window")) {
        m_Scene.reset(new Scene{50, QRect(100, 200, 240, 180),
                                [](QPainter& painter, int) {
                                    const QRect all = painter.window();
                                    painter.fillRect(all, QColor(40, 90, 200));
                                    painter.fillRect(all.adjusted(10, 30, -10, -10), QColor(245, 245, 245));
                                    painter.setPen(Qt::black);
                                    for (int y = 50; y < all.height() - 20; y += 18)
                                        painter.drawText(20, y, QStringLiteral("A window moving"));
                                },
                                // Back and forth across the screen, 12 pixels a step.
                                [](int change) {
                                    const int span = 1024 - 240 - 100;
                                    const int travelled = (change * 12) % (2 * span);
                                    return QPoint(100 + (travelled < span ? travelled : 2 * span - travelled), 200);
                                }});
    } else if (scene == QLatin1String("scroll")) {
        m_Scene.reset(new Scene{100, QRect(150, 120, 640, 480),
                                [](QPainter& painter, int change) {
                                    painter.fillRect(painter.window(), Qt::white);
                                    painter.setPen(Qt::black);
                                    QFont font = painter.font();
                                    font.setPixelSize(16);
                                    painter.setFont(font);
                                    constexpr int kLineHeight = 20;
                                    for (int row = 0; row * kLineHeight < painter.window().height(); ++row) {
                                        const int line = row + change;
                                        painter.drawText(8, (row + 1) * kLineHeight - 4,
                                                         QStringLiteral("%1  %2").arg(line, 5).arg(
                                                             kLines[line % std::size(kLines)]));
                                    }
                                },
                                nullptr});
    }
}

ScenePainter::~ScenePainter() = default;

int ScenePainter::run() {
    if (!m_Scene) {
        std::fprintf(stderr, "no such scene\n");
        return 2;
    }
    int change = 0;
    PaintedWindow marker(kMarkerArea, [&](QPainter& painter) { paintMarker(painter, m_First - 1 + change); });
    PaintedWindow window(m_Scene->area, [&](QPainter& painter) { m_Scene->paint(painter, change); });
    marker.show();
    window.show();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        ++change;
        if (m_Scene->place) window.move(m_Scene->place(change));
        window.repaint();
        marker.repaint();
        // Once the server has drawn it: the change's time.
        QGuiApplication::sync();
        std::printf("change %.3f %d\n", monotonicMs(), m_First - 1 + change);
        std::fflush(stdout);
    });
    // The first change once the windows show.
    QTimer::singleShot(500, [&] { ticks.start(m_Scene->periodMs); });
    return QApplication::exec();
}

}  // namespace SharePace
