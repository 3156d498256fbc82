#pragma once

// What depends on a shape's type: the geometry of its hit test and the two
// forms of its data, in memory (little-endian) and on the wire (QDataStream,
// big-endian). Pure functions over copies of a shape's values.

#include "meshtide/bvsession/Shape.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>

namespace TShapeForms {

// Inside the shape's rectangle grown by pen width / 2 + 1 on every side:
// whether the type's figure is under the point.
bool Hits(TShape::EType type, QRect const& rect, int penWidth, QByteArray const& data, QPoint const& point);

QByteArray Encode(TShape::EType type, QByteArray const& data);
QByteArray Decode(TShape::EType type, QByteArray const& encoded);

// The type-4 record ahead of its UTF-8 text.
constexpr int kTextRecordSize = 528;
constexpr int kTextRecordValues = 256;
// Points of the point types: two doubles, x then y.
constexpr int kPointSize = 16;
constexpr int kLineSize = 2 * kPointSize;

}  // namespace TShapeForms
