#include "meshtide/bvsession/ShapeForms.h"

#include <QDataStream>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace TShapeForms {

namespace {

bool IsPointType(TShape::EType type) {
    return type == TShape::kTypeFreehand || type == TShape::kTypePolyline || type == TShape::kTypeLine;
}

double PointCoordinate(QByteArray const& data, int point, int coordinate) {
    return qFromLittleEndian<double>(data.constData() + point * kPointSize + coordinate * 8);
}

// Truncation to a 32-bit integer as the hit test needs it, refused where it would be
// undefined: the points are other participants' data.
bool TruncatesToInt32(double value, qint64& truncated) {
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) return false;
    truncated = qint64(value);
    return true;
}

bool HitsEllipse(qint64 left, qint64 top, qint64 right, qint64 bottom, QPoint const& point) {
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left + 1) / 2.0, ry = (bottom - top + 1) / 2.0;
    const double ex = (point.x() - cx) / rx, ey = (point.y() - cy) / ry;
    return ex * ex + ey * ey <= 1.0;
}

bool HitsSegments(QByteArray const& data, QPoint const& origin, QPoint const& point, qint64 tolerance) {
    const int points = data.size() / kPointSize;
    const double px = double(point.x()) - origin.x(), py = double(point.y()) - origin.y();
    for (int k = 0; k + 1 < points; ++k) {
        const double x0 = PointCoordinate(data, k, 0), y0 = PointCoordinate(data, k, 1);
        const double dx = PointCoordinate(data, k + 1, 0) - x0, dy = PointCoordinate(data, k + 1, 1) - y0;
        qint64 idx = 0, idy = 0, distance = 0;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !TruncatesToInt32(dx, idx) || !TruncatesToInt32(dy, idy))
            continue;
        const qint64 ax = std::abs(idx), ay = std::abs(idy);
        const qint64 length = ax + ay - std::min(ax, ay) / 2;
        if (length <= 0) continue;
        if (!TruncatesToInt32((py - y0) * dx - (px - x0) * dy, distance)) continue;
        if (std::abs(distance) / length <= tolerance) return true;
    }
    return false;
}

QDataStream& Configured(QDataStream& stream) {
    stream.setVersion(QDataStream::Qt_5_2);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    return stream;
}

QByteArray EncodeText(QByteArray const& data) {
    if (data.size() <= kTextRecordSize) return QByteArray();
    const uchar* record = reinterpret_cast<const uchar*>(data.constData());
    QByteArray encoded;
    QDataStream out(&encoded, QIODevice::WriteOnly);
    Configured(out);
    for (int i = 0; i < 4; ++i) out << bool(record[i]);
    const qint32 first = qFromLittleEndian<qint32>(record + 4);
    const qint32 count = qFromLittleEndian<qint32>(record + 8);
    const qint32 third = qFromLittleEndian<qint32>(record + 12);
    out << first << count << third;
    const int values = std::clamp<qint32>(count, 0, kTextRecordValues);
    for (int i = 0; i < values; ++i) out << qFromLittleEndian<qint16>(record + 16 + 2 * i);
    const QByteArray text = data.mid(kTextRecordSize);
    const int end = text.indexOf('\0');
    out << QString::fromUtf8(end < 0 ? text : text.left(end));
    return encoded;
}

QByteArray DecodeText(QByteArray const& encoded) {
    QDataStream in(encoded);
    Configured(in);
    QByteArray record(kTextRecordSize, '\0');
    uchar* out = reinterpret_cast<uchar*>(record.data());
    for (int i = 0; i < 4; ++i) {
        bool flag = false;
        in >> flag;
        out[i] = flag ? 1 : 0;
    }
    qint32 first = 0, count = 0, third = 0;
    in >> first >> count >> third;
    // A count the record cannot hold makes the form malformed.
    if (in.status() != QDataStream::Ok || count < 0 || count > kTextRecordValues) return QByteArray();
    qToLittleEndian(first, out + 4);
    qToLittleEndian(count, out + 8);
    qToLittleEndian(third, out + 12);
    for (int i = 0; i < count; ++i) {
        qint16 value = 0;
        in >> value;
        qToLittleEndian(value, out + 16 + 2 * i);
    }
    QString text;
    in >> text;
    if (in.status() != QDataStream::Ok) return QByteArray();
    return record + text.toUtf8();
}

QByteArray EncodePoints(QByteArray const& data, int points) {
    QByteArray encoded;
    QDataStream out(&encoded, QIODevice::WriteOnly);
    Configured(out);
    for (int i = 0; i < points; ++i) out << PointCoordinate(data, i, 0) << PointCoordinate(data, i, 1);
    return encoded;
}

QByteArray DecodePoints(QByteArray const& encoded, int points) {
    QDataStream in(encoded);
    Configured(in);
    QByteArray data(points * kPointSize, '\0');
    for (int i = 0; i < 2 * points; ++i) {
        double value = 0;
        in >> value;
        qToLittleEndian(value, data.data() + 8 * i);
    }
    return data;
}

}  // namespace

bool Hits(TShape::EType type, QRect const& rect, int penWidth, QByteArray const& data, QPoint const& point) {
    // In 64 bits: rectangle and pen width may come from another participant.
    const qint64 margin = penWidth / 2 + 1;
    const qint64 left = rect.left() - margin, top = rect.top() - margin;
    const qint64 right = qint64(rect.right()) + margin, bottom = qint64(rect.bottom()) + margin;
    if (point.x() < left || point.x() > right || point.y() < top || point.y() > bottom) return false;
    if (type == TShape::kTypeEllipse) return HitsEllipse(left, top, right, bottom, point);
    if (IsPointType(type)) return HitsSegments(data, rect.topLeft(), point, margin);
    return true;
}

QByteArray Encode(TShape::EType type, QByteArray const& data) {
    if (data.isEmpty()) return QByteArray();
    switch (type) {
    case TShape::kTypeText: return EncodeText(data);
    case TShape::kTypeFreehand:
    case TShape::kTypePolyline: return EncodePoints(data, data.size() / kPointSize);
    case TShape::kTypeLine: return data.size() == kLineSize ? EncodePoints(data, 2) : QByteArray();
    default: return data;
    }
}

QByteArray Decode(TShape::EType type, QByteArray const& encoded) {
    if (encoded.isEmpty()) return QByteArray();
    switch (type) {
    case TShape::kTypeText: return DecodeText(encoded);
    case TShape::kTypeFreehand:
    case TShape::kTypePolyline: return DecodePoints(encoded, encoded.size() / kPointSize);
    case TShape::kTypeLine: return encoded.size() < kLineSize ? QByteArray() : DecodePoints(encoded, 2);
    default: return encoded;
    }
}

}  // namespace TShapeForms
