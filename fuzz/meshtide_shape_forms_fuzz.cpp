// Feeds arbitrary encoded shape data of every type to DataFromEncodedFormat,
// then hit-tests the decoded data at points and with pen widths the input
// chooses and encodes it again. Other participants send this data: no input
// may crash, read out of bounds or convert an out-of-range double.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/Shape.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

qint32 Int32At(const uint8_t* data, size_t size, size_t at) {
    quint32 value = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i) value |= quint32(data[at + i]) << (8 * i);
    return qint32(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TMarkupMgr manager;
    if (size < 1) return 0;
    // The first byte chooses the type, the next 16 the rectangle, pen and
    // point; the rest is the encoded form.
    const auto type = TShape::EType(data[0] % 11);
    const size_t head = size < 17 ? size : 17;
    TShape shape(type, &manager);
    check(!shape.IsNull());
    const QByteArray encoded(reinterpret_cast<const char*>(data + head), int(size - head));
    QByteArray decoded;
    shape.DataFromEncodedFormat(encoded, decoded);
    if (type == TShape::kTypeLine) check(decoded.isEmpty() || decoded.size() == 32);
    if (type == TShape::kTypeFreehand || type == TShape::kTypePolyline) check(decoded.size() % 16 == 0);
    if (type == TShape::kTypeText) check(decoded.isEmpty() || decoded.size() >= 528);
    shape.ChangeData(decoded, 0, 0);
    const qint32 x = Int32At(data, size, 1), y = Int32At(data, size, 5);
    // By its corners, as the wire carries it: any four values.
    shape.ChangeRect(QRect(QPoint(x, y), QPoint(Int32At(data, size, 9), Int32At(data, size, 13))));
    shape.ChangePenWidth(head > 1 ? data[head - 1] : 1);
    // Points near the rectangle's corner, wrapping rather than overflowing.
    auto near = [](qint32 at, int by) { return int(quint32(at) + quint32(by)); };
    for (int i = -1; i < 8; ++i) shape.HitTest(QPoint(near(x, i * 3), near(y, (i * 7) % 13)));
    QByteArray again;
    shape.DataToEncodedFormat(again);
    if (type == TShape::kTypeFreehand || type == TShape::kTypePolyline || type == TShape::kTypeLine) {
        QByteArray roundTrip;
        shape.DataFromEncodedFormat(again, roundTrip);
        check(roundTrip == decoded || decoded.isEmpty());
    }
    return 0;
}
