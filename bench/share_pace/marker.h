// The number of the latest scripted change, shown on the shared screen as a
// strip of black and white cells (one bit each, most significant first), so
// that any viewer's frame buffer tells which change it shows. Cells this
// large and two colours this far apart survive colour reduction and JPEG.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <ctime>

namespace SharePace {

constexpr int kMarkerBits = 16;
constexpr int kMarkerCell = 16;
const QRect kMarkerArea(0, 0, kMarkerBits * kMarkerCell, kMarkerCell);

// Milliseconds on the machine's monotonic clock, the same in every process.
inline double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

inline void paintMarker(QPainter& painter, int number) {
    for (int bit = 0; bit < kMarkerBits; ++bit) {
        const bool set = (number >> (kMarkerBits - 1 - bit)) & 1;
        painter.fillRect(QRect(bit * kMarkerCell, 0, kMarkerCell, kMarkerCell), set ? Qt::white : Qt::black);
    }
}

// The number a picture of the desktop shows from its top-left corner; -1
// when a cell is neither black nor white (the strip not painted yet).
template <typename PixelAt>
int readMarker(PixelAt pixelAt) {
    int number = 0;
    for (int bit = 0; bit < kMarkerBits; ++bit) {
        const QRgb pixel = pixelAt(bit * kMarkerCell + kMarkerCell / 2, kMarkerCell / 2);
        const int level = qGray(pixel);
        if (level > 64 && level < 192) return -1;
        number = (number << 1) | (level >= 192 ? 1 : 0);
    }
    return number;
}

inline int readMarker(const QImage& picture) {
    if (picture.width() < kMarkerArea.width() || picture.height() < kMarkerArea.height()) return -1;
    return readMarker([&](int x, int y) { return picture.pixel(x, y); });
}

}  // namespace SharePace
