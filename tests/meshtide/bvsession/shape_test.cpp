// The whiteboard shape: hit tests and data forms by type (golden bytes from
// Python's struct), copying, duplicates and ordering, the Set particulars,
// other participants' malformed points and shapes used from two threads.
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "tests/meshtide/support/external_tool.h"

namespace {

using Meshtide::Test::WhiteboardTest;

QByteArray points(std::initializer_list<double> coordinates) {
    QByteArray data;
    for (double value : coordinates) {
        char bytes[8];
        qToLittleEndian(value, bytes);
        data.append(bytes, 8);
    }
    return data;
}

// The bytes python3 packs with the struct format, for the form's golden bytes.
QByteArray packed(const QString& expression) {
    const Meshtide::Test::TToolResult result = Meshtide::Test::RunTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral("import struct,sys; sys.stdout.write((%1).hex())").arg(expression)});
    EXPECT_EQ(result.fExitCode, 0) << result.fOutput.toStdString();
    return QByteArray::fromHex(result.fOutput.trimmed());
}

// --- Hit tests ---------------------------------------------------------------------

struct THitCase {
    const char* name;
    TShape::EType type;
    QRect rect;
    int penWidth;
    QByteArray data;
    QPoint point;
    bool hit;
};

class ShapeHitTest : public WhiteboardTest, public ::testing::WithParamInterface<THitCase> {};

TEST_P(ShapeHitTest, ThePointHitsOrMisses) {
    const THitCase& c = GetParam();
    TShape s(c.type, &fManager);
    s.ChangeRect(c.rect);
    s.ChangePenWidth(c.penWidth);
    s.ChangeData(c.data, 0, 0);
    EXPECT_EQ(s.HitTest(c.point), c.hit);
}

const QByteArray kPolyline = points({0, 0, 20, 0, 20, 20});
const QByteArray kLine = points({0, 0, 10, 10});
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// A good first segment along y = 0, then segments through NaN, an infinity
// and 1e300, one 3e9 long along y = 10 and one far beyond the 32-bit range.
const QByteArray kHostile = points({0, 0, 20, 0, kNaN, 5, kInf, 5, 1e300, 5, 0, 10, 3e9, 10, 3e9, 20});

INSTANTIATE_TEST_SUITE_P(
    ByType, ShapeHitTest,
    ::testing::Values(
        THitCase{"RectangleGrownByHalfThePen", TShape::EType(1), QRect(QPoint(10, 10), QPoint(19, 19)), 4, {},
                 QPoint(7, 7), true},
        THitCase{"RectangleJustOutside", TShape::EType(1), QRect(QPoint(10, 10), QPoint(19, 19)), 4, {},
                 QPoint(6, 6), false},
        THitCase{"EllipseCorner", TShape::kTypeEllipse, QRect(QPoint(0, 0), QPoint(99, 49)), 0, {}, QPoint(-1, -1),
                 false},
        THitCase{"EllipseCentre", TShape::kTypeEllipse, QRect(QPoint(0, 0), QPoint(99, 49)), 0, {}, QPoint(50, 25),
                 true},
        THitCase{"FreehandOfOnePoint", TShape::kTypeFreehand, QRect(0, 0, 20, 20), 2, points({5, 5}), QPoint(5, 5),
                 false},
        THitCase{"PolylineFirstSegmentWithin", TShape::kTypePolyline, QRect(QPoint(10, 10), QPoint(30, 30)), 2,
                 kPolyline, QPoint(15, 12), true},
        THitCase{"PolylineFirstSegmentBeyond", TShape::kTypePolyline, QRect(QPoint(10, 10), QPoint(30, 30)), 2,
                 kPolyline, QPoint(15, 13), false},
        THitCase{"PolylineSecondSegmentWithin", TShape::kTypePolyline, QRect(QPoint(10, 10), QPoint(30, 30)), 2,
                 kPolyline, QPoint(28, 20), true},
        THitCase{"PolylineSecondSegmentBeyond", TShape::kTypePolyline, QRect(QPoint(10, 10), QPoint(30, 30)), 2,
                 kPolyline, QPoint(27, 20), false},
        THitCase{"LineWithin", TShape::kTypeLine, QRect(0, 0, 11, 11), 0, kLine, QPoint(5, 7), true},
        THitCase{"LineBeyond", TShape::kTypeLine, QRect(0, 0, 11, 11), 0, kLine, QPoint(5, 8), false},
        THitCase{"LineOfTwoEqualPoints", TShape::kTypeLine, QRect(0, 0, 11, 11), 0, points({3, 3, 3, 3}),
                 QPoint(3, 3), false},
        THitCase{"HostileDataGoodSegment", TShape::kTypePolyline, QRect(0, 0, 41, 41), 0, kHostile, QPoint(10, 0),
                 true},
        THitCase{"HostileDataNaNSegment", TShape::kTypePolyline, QRect(0, 0, 41, 41), 0, kHostile, QPoint(20, 3),
                 false},
        THitCase{"HostileDataTooLongSegment", TShape::kTypePolyline, QRect(0, 0, 41, 41), 0, kHostile,
                 QPoint(10, 10), false},
        THitCase{"HostileDataFarSegment", TShape::kTypePolyline, QRect(0, 0, 41, 41), 0, kHostile, QPoint(30, 15),
                 false}),
    [](const ::testing::TestParamInfo<THitCase>& info) { return std::string(info.param.name); });

TEST_F(WhiteboardTest, AnAreaHoldsAShapeTouchingItsBorderButNotOneCrossingIt) {
    TShape s = shape(QRect(QPoint(10, 10), QPoint(20, 20)));
    EXPECT_TRUE(s.HitTest(QRect(QPoint(10, 10), QPoint(20, 20))));
    EXPECT_FALSE(s.HitTest(QRect(QPoint(11, 10), QPoint(30, 30))));
}

// --- Data forms --------------------------------------------------------------------

QByteArray textRecord(int count, std::initializer_list<qint16> values, const QByteArray& text) {
    QByteArray record(528, '\0');
    uchar* out = reinterpret_cast<uchar*>(record.data());
    out[0] = 1;
    out[2] = 1;
    qToLittleEndian<qint32>(7, out + 4);
    qToLittleEndian<qint32>(count, out + 8);
    qToLittleEndian<qint32>(-2, out + 12);
    int i = 0;
    for (qint16 value : values) qToLittleEndian(value, out + 16 + 2 * i++);
    return record + text;
}

TEST_F(WhiteboardTest, EncodedFormsMatchTheirGoldenBytesAndRoundTrip) {
    struct TFormCase {
        TShape::EType type;
        QByteArray memory;
        QString memoryPacked;
        QString encodedPacked;
    };
    const QList<TFormCase> cases{
        {TShape::kTypeText, textRecord(3, {10, -20, 300}, "Hi"),
         "struct.pack('<4B3i256h', 1, 0, 1, 0, 7, 3, -2, 10, -20, 300, *([0] * 253)) + b'Hi'",
         "struct.pack('>4?3i3hI', 1, 0, 1, 0, 7, 3, -2, 10, -20, 300, 4) + 'Hi'.encode('utf-16-be')"},
        {TShape::kTypeFreehand, points({1.5, 2.5, -3, 4.25}), "struct.pack('<4d', 1.5, 2.5, -3, 4.25)",
         "struct.pack('>4d', 1.5, 2.5, -3, 4.25)"},
        {TShape::kTypeLine, points({0, 1, 2, 3}), "struct.pack('<4d', 0, 1, 2, 3)",
         "struct.pack('>4d', 0, 1, 2, 3)"},
    };
    for (const TFormCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        TShape s(c.type, &fManager);
        EXPECT_EQ(c.memory.toHex(), packed(c.memoryPacked).toHex());
        s.ChangeData(c.memory, 0, 0);
        QByteArray encoded, decoded;
        s.DataToEncodedFormat(encoded);
        EXPECT_EQ(encoded.toHex(), packed(c.encodedPacked).toHex());
        s.DataFromEncodedFormat(encoded, decoded);
        EXPECT_EQ(decoded.toHex(), c.memory.toHex());
    }
}

TEST_F(WhiteboardTest, FormsThatCannotBeMadeAreEmptyAndOtherTypesPassThrough) {
    TShape line(TShape::kTypeLine, &fManager), text(TShape::kTypeText, &fManager), other(TShape::EType(2), &fManager);
    QByteArray out("untouched");
    line.ChangeData(QByteArray(31, 'x'), 0, 0);
    line.DataToEncodedFormat(out);
    EXPECT_TRUE(out.isEmpty());
    line.DataFromEncodedFormat(QByteArray(31, 'x'), out);
    EXPECT_TRUE(out.isEmpty());
    text.ChangeData(QByteArray(528, '\1'), 0, 0);
    text.DataToEncodedFormat(out);
    EXPECT_TRUE(out.isEmpty());
    const QByteArray any("\x00\xff\x10 any bytes", 14);
    other.ChangeData(any, 0, 0);
    other.DataToEncodedFormat(out);
    EXPECT_EQ(out, any);
    other.DataFromEncodedFormat(out, out);
    EXPECT_EQ(out, any);
    // Freehand and polyline read whole points only.
    TShape freehand(TShape::kTypeFreehand, &fManager);
    freehand.ChangeData(points({1, 2, 3}), 0, 0);
    freehand.DataToEncodedFormat(out);
    EXPECT_EQ(out.size(), 16);
}

TEST_F(WhiteboardTest, MalformedTextFormsDecodeToNothing) {
    TShape text(TShape::kTypeText, &fManager);
    struct TCase {
        const char* name;
        QString packed;
        bool empty;
    };
    const QList<TCase> cases{
        {"CountAboveTheRecord", "struct.pack('>4?3i', 1, 0, 1, 0, 7, 300, -2) + b'\\0' * 600 + struct.pack('>I', 0)",
         true},
        {"NegativeCount", "struct.pack('>4?3iI', 1, 0, 1, 0, 7, -1, -2, 0)", true},
        {"EndsBeforeTheText", "struct.pack('>4?3i3h', 1, 0, 1, 0, 7, 3, -2, 10, -20, 300)", true},
        {"ThreeValues", "struct.pack('>4?3i3hI', 1, 0, 1, 0, 7, 3, -2, 10, -20, 300, 4) + 'Hé'.encode('utf-16-be')",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray decoded("untouched");
        text.DataFromEncodedFormat(packed(c.packed), decoded);
        if (c.empty) {
            EXPECT_TRUE(decoded.isEmpty());
            continue;
        }
        EXPECT_EQ(decoded.toHex(), textRecord(3, {10, -20, 300}, QStringLiteral("Hé").toUtf8()).toHex());
    }
}

// --- Copy, duplicates and order ----------------------------------------------------

TEST_F(WhiteboardTest, CopyRefusesWhatItMayNotTake) {
    TMarkup page = pageWith({});
    TShape target = shape(QRect(0, 0, 5, 5));
    TShape stranger = shape(QRect(1, 1, 5, 5));
    stranger.ChangeData("theirs", 99, 1);
    page.Add(target);
    fLog.clear();
    EXPECT_FALSE(TShape().Copy(target));
    EXPECT_FALSE(target.Copy(TShape()));
    TShape sameRecord = target;
    EXPECT_FALSE(target.Copy(sameRecord));
    EXPECT_FALSE(target.Copy(shape(QRect(), TShape::EType(2))));
    EXPECT_FALSE(target.Copy(stranger));
    QRect rect;
    target.GetRect(rect);
    EXPECT_EQ(rect, QRect(0, 0, 5, 5));
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, CopyTakesTheAttributesAnnouncesOnceThenTheData) {
    TMarkup page = pageWith({});
    TShape target = shape(QRect(0, 0, 5, 5));
    page.Add(target);
    TShape source = shape(QRect(3, 4, 5, 6));
    source.ChangePenColor(QColor(Qt::blue));
    source.ChangeFillColor(QColor(1, 2, 3, 4));
    source.ChangePenStyle(Qt::DashLine);
    source.ChangePenWidth(5);
    source.ChangeAnimation(TShape::EAnimation(2));
    source.ChangeAnimationIndex(3);
    source.ChangeGroupID(8);
    source.ChangeOwner(QStringLiteral("Ann"));
    source.ChangeData("mine", 7, 1);
    fLog.clear();
    ASSERT_TRUE(target.Copy(source));
    QRect rect;
    target.GetRect(rect);
    EXPECT_EQ(rect, QRect(3, 4, 5, 6));
    EXPECT_EQ(target.GetPenColor(), QColor(Qt::blue));
    EXPECT_EQ(target.GetFillColor(), QColor(1, 2, 3, 4));
    EXPECT_EQ(target.GetPenStyle(), Qt::DashLine);
    EXPECT_EQ(target.GetPenWidth(), 5);
    EXPECT_EQ(target.GetAnimation(), TShape::EAnimation(2));
    EXPECT_EQ(target.GetAnimationIndex(), 3u);
    EXPECT_EQ(target.GetGroupID(), 8u);
    EXPECT_EQ(target.GetData(), QByteArray("mine"));
    EXPECT_EQ(fLog.all, (QStringList{"sigSyncShapeAttributeChanged", "sigSyncShapeDataChanged"}));

    // Taking the data made the own user the owner again: the next copy
    // brings the owner back, the one after changes nothing.
    fLog.clear();
    EXPECT_TRUE(target.Copy(source));
    EXPECT_EQ(fLog.all, QStringList{"sigSyncShapeAttributeChanged"});
    fLog.clear();
    EXPECT_TRUE(target.Copy(source));
    EXPECT_TRUE(fLog.all.isEmpty());
    TShape detached = shape(QRect());
    EXPECT_TRUE(detached.Copy(source));
    EXPECT_EQ(detached.GetOwner(), QStringLiteral("Ann"));
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, ADuplicateCopiesAllButItsPlace) {
    TMarkup page = pageWith({});
    TShape s = shape(QRect(1, 2, 3, 4), TShape::kTypeLine);
    s.ChangeData(kLine, 12, 34);
    s.ChangePenColor(QColor(Qt::green));
    s.ChangeFillColor(QColor(9, 8, 7, 6));
    s.ChangeAnimation(TShape::EAnimation(1));
    s.ChangeAnimationIndex(2);
    s.ChangePenStyle(Qt::DotLine);
    s.ChangePenWidth(3);
    s.ChangeGroupID(5);
    s.ChangeOwner(QStringLiteral("Ann"));
    page.Add(s);
    page.Select(s, true);
    s.ChangeIsLocked(true);
    const QUuid uuid = QUuid::createUuid();
    TShape copy = s.Duplicate(uuid);
    EXPECT_EQ(copy.GetUuid(), uuid);
    EXPECT_EQ(copy.GetType(), TShape::kTypeLine);
    QRect rect;
    copy.GetRect(rect);
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
    EXPECT_EQ(copy.GetData(), kLine);
    EXPECT_EQ(copy.GetDataSetterUserID(), 12);
    EXPECT_EQ(copy.GetDataSetterUserSequence(), 34);
    EXPECT_EQ(copy.GetPenColor(), QColor(Qt::green));
    EXPECT_EQ(copy.GetFillColor(), QColor(9, 8, 7, 6));
    EXPECT_EQ(copy.GetAnimation(), TShape::EAnimation(1));
    EXPECT_EQ(copy.GetAnimationIndex(), 2u);
    EXPECT_EQ(copy.GetPenStyle(), Qt::DotLine);
    EXPECT_EQ(copy.GetPenWidth(), 3);
    EXPECT_TRUE(copy.GetIsLocked());
    EXPECT_EQ(copy.GetOwner(), QStringLiteral("Ann"));
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_EQ(copy.GetGroupID(), 0u);
    EXPECT_EQ(copy.GetMarkupUuid(), QUuid());
    EXPECT_TRUE(page.Add(copy));  // it was in no page
    EXPECT_TRUE(TShape().Duplicate().IsNull());
}

TEST_F(WhiteboardTest, EqualityAndOrderOverNullAndNonNullHandles) {
    TShape a(TShape::EType(1), QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), &fManager);
    TShape b(TShape::EType(1), QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000002}")), &fManager);
    TShape sameUuidAsA(TShape::EType(2), a.GetUuid(), &fManager);
    const TShape null;
    struct TCase {
        TShape left, right;
        bool equal, less;
    };
    const QList<TCase> cases{
        {null, null, true, false}, {null, a, false, true},         {a, null, false, false},
        {a, b, false, true},       {b, a, false, false},           {a, sameUuidAsA, true, false},
    };
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].left == cases[i].right, cases[i].equal);
        EXPECT_EQ(cases[i].left < cases[i].right, cases[i].less);
    }
}

TEST_F(WhiteboardTest, ReleaseLeavesTheRecordToTheOtherHandles) {
    TShape s = shape(QRect(1, 1, 2, 2));
    TShape other = s;
    s.Release();
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(s.GetType(), TShape::kTypeNone);
    EXPECT_EQ(s.GetPenRgb(), 0xFF000000u);
    QRect rect;
    other.GetRect(rect);
    EXPECT_EQ(rect, QRect(1, 1, 2, 2));
}

TEST_F(WhiteboardTest, ANewShapeTakesTheDefaultsAndBadTypesGiveNullShapes) {
    TShape s(TShape::EType(3), &fManager);
    EXPECT_EQ(s.GetOwner(), QStringLiteral("Me"));
    EXPECT_EQ(s.GetDataSetterUserSequence(), 0xFFFF);
    EXPECT_EQ(s.GetPenColor(), QColor(0, 0, 0, 255));
    EXPECT_EQ(s.GetFillColor(), QColor(255, 255, 255, 0));
    EXPECT_EQ(s.GetPenStyle(), Qt::SolidLine);
    EXPECT_EQ(s.GetPenWidth(), 1);
    EXPECT_TRUE(TShape(TShape::EType(11), &fManager).IsNull());
    EXPECT_TRUE(TShape(TShape::EType(1), nullptr).IsNull());
}

// --- Set particulars ---------------------------------------------------------------

TEST_F(WhiteboardTest, RectanglesFromCornersMovesAndResizes) {
    TShape s = shape(QRect());
    s.SetRect(10, 20, 4, 8);
    QRect rect;
    s.GetRect(rect);
    EXPECT_EQ(rect, QRect(4, 8, 6, 12));
    s.Move(100, 200);
    s.GetRect(rect);
    EXPECT_EQ(rect, QRect(100, 200, 6, 12));
    s.Resize(30, 40);
    s.GetRect(rect);
    EXPECT_EQ(rect, QRect(100, 200, 30, 40));
}

TEST_F(WhiteboardTest, DetachedShapesChangeSilently) {
    TShape s = shape(QRect());
    s.SetIsLocked(true);
    EXPECT_TRUE(s.GetIsLocked());
    EXPECT_FALSE(s.ChangeOwner(QStringLiteral("Ann")));
    EXPECT_EQ(s.GetOwner(), QStringLiteral("Ann"));
    s.SetIsLocked(false);
    s.Select(true);
    EXPECT_FALSE(s.IsSelected());
    s.SetPenWidth(9);
    EXPECT_EQ(s.GetPenWidth(), 9);
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, ALockedShapeKeepsItsValuesButNotItsOwner) {
    TMarkup page = pageWith({QRect(0, 0, 5, 5)});
    QList<TShape> s;
    page.GetShapes(s);
    s[0].ChangeIsLocked(true);
    EXPECT_FALSE(s[0].ChangePenWidth(7));
    EXPECT_EQ(s[0].GetPenWidth(), 1);
    EXPECT_TRUE(s[0].ChangeOwner(QStringLiteral("Ann")));
    EXPECT_TRUE(s[0].ChangeData("first", 1, 1));
    EXPECT_FALSE(s[0].ChangeData("second", 1, 2));
    s[0].SetData("third");
    EXPECT_EQ(s[0].GetData(), QByteArray("first"));
    s[0].SendToBack();
    EXPECT_TRUE(fLog.all.isEmpty());
}

TEST_F(WhiteboardTest, TheLocalDataSequenceWrapsAfterSixtyFiveThousandChanges) {
    TShape s = shape(QRect());
    s.SetData("a");
    EXPECT_EQ(s.GetDataSetterUserID(), 7);
    const unsigned short first = s.GetDataSetterUserSequence();
    for (int i = 0; i < 65536; ++i) s.SetData("a");
    EXPECT_EQ(s.GetDataSetterUserSequence(), first);
}

TEST_F(WhiteboardTest, ColourPartsKeepTheOtherPart) {
    TShape s = shape(QRect());
    s.ChangeFillRgb(0x00FF0000);
    EXPECT_EQ(s.GetFillColor(), QColor(255, 0, 0, 0));
    EXPECT_EQ(s.GetFillRgb(), 0xFFFF0000u);
    EXPECT_EQ(s.GetFillAlpha(), 0);
    s.ChangePenAlpha(10);
    EXPECT_EQ(s.GetPenColor(), QColor(0, 0, 0, 10));
    s.ChangePenRgb(0x12345678);
    EXPECT_EQ(s.GetPenColor(), QColor(0x34, 0x56, 0x78, 10));
}

TEST_F(WhiteboardTest, SetsOnAPageTakeOwnershipAndAnnounce) {
    TMarkup page = pageWith({QRect(0, 0, 5, 5)});
    QList<TShape> s;
    page.GetShapes(s);
    s[0].ChangeOwner(QStringLiteral("Ann"));
    s[0].SetPenWidth(4);
    EXPECT_EQ(s[0].GetOwner(), QStringLiteral("Me"));
    s[0].SetOwner(QStringLiteral("Bob"));
    EXPECT_EQ(s[0].GetOwner(), QStringLiteral("Bob"));
    s[0].SetData("x");
    EXPECT_EQ(s[0].GetOwner(), QStringLiteral("Me"));
    s[0].Select(true);
    EXPECT_TRUE(page.IsSelected(s[0]));
    EXPECT_EQ(fLog.all, (QStringList{"sigSyncShapeAttributeChanged", "sigSyncShapeAttributeChanged",
                                     "sigSyncShapeDataChanged"}));
}

// --- Threads -----------------------------------------------------------------------

TEST_F(WhiteboardTest, ShapesChangedAndHitTestedFromTwoThreads) {
    TMarkup page = pageWith({});
    TShape line = shape(QRect(0, 0, 50, 50), TShape::kTypePolyline);
    page.Add(line);
    auto work = [&line](int seed) {
        for (int i = 0; i < 500; ++i) {
            line.SetData(points({0, 0, double(i % 50), double(seed)}));
            line.SetPenWidth(i % 6);
            line.HitTest(QPoint(i % 50, seed));
            QByteArray encoded, decoded;
            line.DataToEncodedFormat(encoded);
            line.DataFromEncodedFormat(encoded, decoded);
        }
    };
    std::thread a(work, 1), b(work, 2);
    a.join();
    b.join();
    EXPECT_EQ(line.GetDataLength(), 32);
}

}  // namespace
