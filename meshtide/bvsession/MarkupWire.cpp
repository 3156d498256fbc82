#include "meshtide/bvsession/MarkupWire.h"

#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/Shape.h"

#include <QtEndian>

namespace TMarkupWire {

QByteArray UuidBytes(QUuid const& uuid) {
    QByteArray bytes(kUuidSize, '\0');
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(uuid.data1, out);
    qToLittleEndian<quint16>(uuid.data2, out + 4);
    qToLittleEndian<quint16>(uuid.data3, out + 6);
    for (int i = 0; i < 8; ++i) out[8 + i] = uuid.data4[i];
    return bytes;
}

bool AddUuid(TSessionMsg& msg, QUuid const& uuid) { return msg.AddParam(UuidBytes(uuid)); }

bool ReadUuid(TSessionMsg const& msg, int& offset, QUuid& uuid) {
    int cursor = offset;
    QByteArray bytes;
    if (!msg.ParseData(cursor, bytes, kUuidSize) || bytes.size() != kUuidSize) return false;
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    uuid = QUuid(qFromLittleEndian<quint32>(in), qFromLittleEndian<quint16>(in + 4),
                 qFromLittleEndian<quint16>(in + 6), in[8], in[9], in[10], in[11], in[12], in[13], in[14], in[15]);
    offset = cursor;
    return true;
}

bool AddColour(TSessionMsg& msg, QColor const& colour) { return msg.AddParam(quint32(colour.rgba())); }

bool AddPackedSize(TSessionMsg& msg, QSize const& size) {
    return msg.AddParam(quint32((quint32(size.height()) << 16) | (quint32(size.width()) & 0xFFFF)));
}

bool AddRect(TSessionMsg& msg, QRect const& rect) {
    return msg.AddParam(quint32(rect.left())) && msg.AddParam(quint32(rect.top())) &&
           msg.AddParam(quint32(rect.right())) && msg.AddParam(quint32(rect.bottom()));
}

// --- Shape attributes --------------------------------------------------------------

TShapeAttributes TShapeAttributes::Of(TShape const& shape) {
    TShapeAttributes a;
    shape.GetRect(a.rect);
    a.groupId = shape.GetGroupID();
    a.penColour = shape.GetPenColor();
    a.penStyle = quint8(shape.GetPenStyle());
    a.penWidth = quint8(shape.GetPenWidth());
    a.fillColour = shape.GetFillColor();
    a.animation = shape.GetAnimation();
    a.animationIndex = shape.GetAnimationIndex();
    a.locked = shape.GetIsLocked();
    a.owner = shape.GetOwner();
    return a;
}

bool TShapeAttributes::AddTo(TSessionMsg& msg) const {
    return AddRect(msg, rect) && msg.AddParam(quint32(groupId)) && AddColour(msg, penColour) &&
           msg.AddParam(quint8(penStyle)) && msg.AddParam(quint8(penWidth)) && AddColour(msg, fillColour) &&
           msg.AddParam(quint32(animation)) && msg.AddParam(quint32(animationIndex)) &&
           msg.AddParam(quint8(locked ? 1 : 0)) && msg.AddParam(owner);
}

void TShapeAttributes::ApplyTo(TShape& shape, bool lockBeforeOwner) const {
    shape.ChangeRect(rect);
    shape.ChangeGroupID(groupId);
    shape.ChangePenColor(penColour);
    // Held to the style mask: a byte beyond the enumeration's range is no
    // Qt::PenStyle at all.
    shape.ChangePenStyle(Qt::PenStyle(penStyle & Qt::MPenStyle));
    shape.ChangePenWidth(penWidth);
    shape.ChangeFillColor(fillColour);
    shape.ChangeAnimation(TShape::EAnimation(animation));
    shape.ChangeAnimationIndex(animationIndex);
    if (lockBeforeOwner) shape.ChangeIsLocked(locked);
    shape.ChangeOwner(owner);
    if (!lockBeforeOwner) shape.ChangeIsLocked(locked);
}

// --- Reader ------------------------------------------------------------------------

TReader::TReader(TSessionMsg const& msg, int offset) : fMsg(msg), fOffset(offset) {}

int TReader::Remaining() const { return fMsg.GetLength() - fOffset; }

template <typename T>
TReader& TReader::Integer(T& value) {
    fOk = fOk && fMsg.ParseData(fOffset, value);
    return *this;
}

TReader& TReader::U8(quint8& value) { return Integer(value); }
TReader& TReader::U16(quint16& value) { return Integer(value); }
TReader& TReader::U32(quint32& value) { return Integer(value); }

TReader& TReader::I32(qint32& value) {
    quint32 raw = 0;
    U32(raw);
    if (fOk) value = qint32(raw);
    return *this;
}

TReader& TReader::Uuid(QUuid& uuid) {
    fOk = fOk && ReadUuid(fMsg, fOffset, uuid);
    return *this;
}

TReader& TReader::Text(QString& text) {
    fOk = fOk && fMsg.ParseData(fOffset, text);
    return *this;
}

TReader& TReader::Colour(QColor& colour) {
    quint32 rgba = 0;
    U32(rgba);
    if (fOk) colour = QColor::fromRgba(rgba);
    return *this;
}

TReader& TReader::PackedSize(QSize& size) {
    quint32 packed = 0;
    U32(packed);
    if (fOk) size = QSize(int(packed & 0xFFFF), int(packed >> 16));
    return *this;
}

TReader& TReader::Rect(QRect& rect) {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    I32(left).I32(top).I32(right).I32(bottom);
    if (fOk) rect = QRect(QPoint(left, top), QPoint(right, bottom));
    return *this;
}

TReader& TReader::Attributes(TShapeAttributes& a) {
    quint8 locked = 0;
    Rect(a.rect).U32(a.groupId).Colour(a.penColour).U8(a.penStyle).U8(a.penWidth).Colour(a.fillColour);
    U32(a.animation).U32(a.animationIndex).U8(locked).Text(a.owner);
    a.locked = locked != 0;
    return *this;
}

}  // namespace TMarkupWire
