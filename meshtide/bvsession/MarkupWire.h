#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>

class TSessionMsg;
class TShape;

// The whiteboard commands' parameters. Uuids travel as 16 bytes: the first
// field as a little-endian 32-bit value, the second and third as
// little-endian 16-bit values, then the last eight bytes in order. Colours
// are 0xAARRGGBB, a packed size has the width in the low and the height in
// the high 16 bits, a rectangle is four int32 with right and bottom
// inclusive.
namespace TMarkupWire {

constexpr int kUuidSize = 16;

QByteArray UuidBytes(QUuid const& uuid);
bool AddUuid(TSessionMsg& msg, QUuid const& uuid);
// False, the cursor kept, unless 16 bytes follow it.
bool ReadUuid(TSessionMsg const& msg, int& offset, QUuid& uuid);

bool AddColour(TSessionMsg& msg, QColor const& colour);
bool AddPackedSize(TSessionMsg& msg, QSize const& size);
bool AddRect(TSessionMsg& msg, QRect const& rect);

// The attributes that commands 100 and 102 carry from the rectangle on.
struct TShapeAttributes {
    QRect rect;
    quint32 groupId = 0;
    QColor penColour;
    quint8 penStyle = 0;
    quint8 penWidth = 0;
    QColor fillColour;
    quint32 animation = 0;
    quint32 animationIndex = 0;
    bool locked = false;
    QString owner;

    static TShapeAttributes Of(TShape const& shape);
    bool AddTo(TSessionMsg& msg) const;
    // The values through the shape's Change operations, the lock last or,
    // with lockBeforeOwner, just before the owner.
    void ApplyTo(TShape& shape, bool lockBeforeOwner) const;
};

// Reads parameters in order from a cursor; every read fails, changing
// nothing, once one has failed.
class TReader {
public:
    TReader(TSessionMsg const& msg, int offset);

    TReader& U8(quint8& value);
    TReader& U16(quint16& value);
    TReader& U32(quint32& value);
    TReader& I32(qint32& value);
    TReader& Uuid(QUuid& uuid);
    TReader& Text(QString& text);
    TReader& Colour(QColor& colour);
    TReader& PackedSize(QSize& size);
    TReader& Rect(QRect& rect);
    TReader& Attributes(TShapeAttributes& attributes);

    bool Ok() const { return fOk; }
    int Offset() const { return fOffset; }
    // The bytes left after the cursor.
    int Remaining() const;

private:
    template <typename T>
    TReader& Integer(T& value);

    TSessionMsg const& fMsg;
    int fOffset;
    bool fOk = true;
};

}  // namespace TMarkupWire
