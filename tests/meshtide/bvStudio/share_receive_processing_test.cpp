// A received share's image parts and cursor messages, metadata off and on,
// the bounds on unfinished images and peer regions.
#include <QBuffer>
#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"
#include "meshtide/bvsession/PeerLimits.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"
#include "tests/meshtide/support/logger_capture.h"

using namespace Meshtide::Test;

namespace {

// Feeds image parts, cursor messages and descriptions to a receiving TSharingMgr and checks what
// it stores, signals, logs and hands back to be passed on. A test first calls describe(), since
// parts find their share by id, then sends bases and strips through feed(). Whether a cache
// lifetime is set decides if strips and bases are returned as they are or with JSON documents
// whose release depends on other images. The later tests cover the limits on unfinished images and
// region rectangles, and use from several threads.
const QString kId = QStringLiteral("r.s.t");

// fReceiver is a second manager beside the fixture's registry(), so received shares do not mix
// with the ones registry() makes itself. fLog keeps growing over the calls, which is why tests
// clear it before they compare its whole content.
class ShareProcessing : public ShareRegistryTest {
protected:
    void SetUp() override {
        ShareRegistryTest::SetUp();
        fReceiver = std::make_unique<TSharingMgr>(&fParent);
    }
    // The destination 0xC000000F given here is stored with the share; the cursor test finds it
    // again as the scope of a message the receiver builds.
    void describe(const QString& id = kId) {
        TSessionMsg info = TShareInfoMsg::describe(id, "c1", QRect(0, 0, 100, 100), 60, 60, 3, 0xC000000Fu,
                                                   QRegion(0, 0, 100, 100), QRegion());
        fReceiver->processShareMsg(info, fLog);
    }
    QList<TSessionMsg> feed(const TSessionMsg& msg) { return fReceiver->processShareMsg(msg, fLog); }
    // The map hands out a copy, yet a change made through it, such as setCursorVisible in the next
    // test, reaches the stored share. An id that is not in the map gives a default-constructed
    // share.
    TSharingMgr::TShare share(const QString& id = kId) { return fReceiver->shares.value(id); }
    // The parts of a picture as the sharer sends them, with flags set.
    static QList<TSessionMsg> parts(TSharingMgr::TShareImage record, quint8 extraFlags = 0) {
        QList<TSessionMsg> msgs = PartsOf(record);
        // Byte 5 of the message holds the flags. The extra bits are ORed in so that flags already
        // set by PartsOf survive; with extraFlags 0 the message stays the same.
        for (TSessionMsg& msg : msgs) msg.SetData(5, static_cast<unsigned char>(quint8(msg.ConstData()[5]) | extraFlags));
        return msgs;
    }
    // A base in one part, or (noisy) in several.
    static TSharingMgr::TShareImage base(int version, bool several = false) {
        // Noise compresses badly, so its encoded picture does not fit one part. Tests that rely on
        // this assert at least two parts before they go on.
        return Base(kId, version, several ? NoiseFrame(100, 100, unsigned(version)) : CellFrame(version));
    }
    static TSharingMgr::TShareImage strip(int version, const QList<QRect>& rects) {
        QList<QRgb> colours;
        // Green tells the rectangles apart and blue the version: in strip 6 the second rectangle
        // is (250, 10, 6), which the pixel checks look for. Versions above 255 would no longer fit
        // the blue channel.
        for (int i = 0; i < rects.size(); ++i) colours << qRgb(250, 10 * i, version);
        return Delta(kId, version, Strip(rects, colours), rects);
    }
    static QJsonObject documentOf(const TSessionMsg& msg) { return QJsonDocument::fromJson(msg.GetJson()).object(); }

    QObject fParent;
    std::unique_ptr<TSharingMgr> fReceiver;
    QStringList fLog;
};

QList<int> Commands(const QList<TSessionMsg>& msgs) {
    QList<int> commands;
    for (const TSessionMsg& msg : msgs) commands << msg.GetCommand();
    return commands;
}

TEST_F(ShareProcessing, WithoutMetadataTheFirstBaseSendsTheStateAndStripsApplyAtOnce) {
    describe();
    // Set before any base arrives, so that the state sent after the first base has a cursor part
    // to include; it accounts for the closing 237 in the expected list.
    share().setCursorVisible(true);
    QSignalSpy updated(fReceiver.get(), &TSharingMgr::sigUpdated);
    const QList<TSessionMsg> baseParts = parts(base(5, true));
    ASSERT_GE(baseParts.size(), 2);
    // While parts are missing nothing is passed on. The last part then returns the whole state at
    // once: one 232, a 233 for each base part, and 237.
    for (int i = 0; i + 1 < baseParts.size(); ++i) EXPECT_TRUE(feed(baseParts[i]).isEmpty());
    fLog.clear();
    const QList<TSessionMsg> state = feed(baseParts.last());
    EXPECT_EQ(fLog, QStringList{"processImageMsg(r.s.t) sending state after initial base"});
    QList<int> expected = {232};
    for (int i = 0; i < baseParts.size(); ++i) expected << 233;
    expected << 237;
    EXPECT_EQ(Commands(state), expected);
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0][1].value<QList<QRect>>(), QList<QRect>{QRect(0, 0, 100, 100)});

    const QList<QRect> ab = {QRect(10, 10, 5, 5), QRect(60, 70, 8, 4)};
    const QList<TSessionMsg> stripParts = parts(strip(6, ab));
    EXPECT_EQ(Commands(feed(stripParts[0])), QList<int>{234});
    ASSERT_EQ(updated.size(), 2);
    // The signal carries the strip's own rectangles, where the first base reported the full
    // 100x100 area.
    EXPECT_EQ(updated[1][1].value<QList<QRect>>(), ab);
    // Without metadata an applied strip also moves the base version forward, here from 5 to 6,
    // although no new base came in.
    EXPECT_EQ(share().impl().latestBaseVersion, 6);
    const QImage picture = fReceiver->shareImage(kId);
    EXPECT_EQ(picture.pixel(10, 10), qRgb(250, 0, 6));
    EXPECT_EQ(picture.pixel(60, 70), qRgb(250, 10, 6));
}

TEST_F(ShareProcessing, DuplicatesLateStripsAndMixedCountsWithoutMetadata) {
    describe();
    // A strip without a base is dropped and its part passed on as it came.
    const QList<TSessionMsg> orphan = parts(strip(3, {QRect(0, 0, 4, 4)}));
    // Nothing is stored for a strip that has no base, but the part is still returned byte for byte
    // for others to use.
    EXPECT_EQ(feed(orphan[0]).first().GetBytes(), orphan[0].GetBytes());
    EXPECT_TRUE(share().impl().bases.isEmpty());

    const QList<TSessionMsg> baseParts = parts(base(5, true));
    feed(baseParts[0]);
    // Parts are kept by index, so a repeated one neither adds an entry nor brings the image closer
    // to completion.
    EXPECT_TRUE(feed(baseParts[0]).isEmpty()) << "same index twice";
    EXPECT_EQ(share().impl().partialImages.value(5).parts.size(), 1);

    // The first part's count rules: two distinct indexes complete version 9.
    TPartFields first;
    first.shareId = kId;
    first.version = 9;
    first.count = 2;
    first.index = 0;
    first.data = "x";
    TPartFields second = first;
    // This part disagrees with the first: it claims five parts, and its index 3 lies outside the
    // first part's count of 2. The count stored with the first part decides, so indexes 0 and 3
    // make two of two and the entry is removed. The data "x" is no picture, so only the
    // bookkeeping is checked here.
    second.count = 5;
    second.index = 3;
    feed(Part(first));
    feed(Part(second));
    EXPECT_FALSE(share().impl().partialImages.contains(9));
}

TEST_F(ShareProcessing, WithMetadataBackgroundBasesReleaseTheStripsThatWaitedForThem) {
    registry().setCacheLifetime(60000);
    // The lifetime on the receiver is what turns on the metadata handling tested here; the two
    // tests above leave it unset.
    fReceiver->setCacheLifetime(60000);
    describe();
    feed(parts(base(5))[0]);  // the initial state
    // The flag announces that a base of the same version will follow. From here until base 7 is
    // complete, documents of later strips have to wait for it.
    const QList<TSessionMsg> strip7 = parts(strip(7, {QRect(0, 0, 4, 4)}), kShareFlag_MatchingBase);
    fLog.clear();
    feed(strip7[0]);
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) delta(7) has matching base"));
    fLog.clear();
    // Strip 8 has no matching base of its own and arrives while base 7 is pending. Its part is
    // passed on at once but without JSON; the document is held back.
    const QList<TSessionMsg> passed8 = feed(parts(strip(8, {QRect(5, 5, 4, 4)}))[0]);
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) holding delta(8) JSON for pending base"));
    ASSERT_EQ(passed8.size(), 1);
    EXPECT_TRUE(passed8[0].GetJson().isEmpty());

    const QList<TSessionMsg> base7 = parts(base(7, true), kShareFlag_LowPrioBase);
    ASSERT_GE(base7.size(), 2);
    for (int i = 0; i + 1 < base7.size(); ++i) EXPECT_TRUE(feed(base7[i]).isEmpty()) << "unfinished: emptied";
    EXPECT_EQ(share().impl().partialImages.value(7).parts.value(0).GetBytes(), base7[0].GetBytes()) << "kept whole";
    fLog.clear();
    const QList<TSessionMsg> done = feed(base7.last());
    // The finished background base returns no image parts, only two metadata messages. The base
    // document has to come first, because the document of strip 8 that follows was waiting for it.
    EXPECT_EQ(Commands(done), (QList<int>{238, 238}));
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) returning lowprio base(7) JSON"));
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) have pending deltas through 8"));
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) returning custom delta(8) JSON"));
    EXPECT_EQ(documentOf(done[0]).value("object_name").toString(), "share_base");
    EXPECT_EQ(documentOf(done[1]).value("object_name").toString(), "share_delta");
    EXPECT_EQ(documentOf(done[1]).value("parameters").toObject().value("version").toString(), "8");

    fLog.clear();
    // A base without the low-priority flag is not split from its document: the one message
    // returned is the part itself with the JSON set on it.
    const QList<TSessionMsg> regular = feed(parts(base(9))[0]);
    EXPECT_TRUE(fLog.contains("processImageMsg(r.s.t) setting regular base(9) JSON"));
    ASSERT_EQ(regular.size(), 1);
    EXPECT_EQ(documentOf(regular[0]).value("object_name").toString(), "share_base");
    // Late, older versions never move the latest back.
    feed(parts(base(6))[0]);
    feed(parts(strip(4, {QRect(0, 0, 2, 2)}))[0]);
    EXPECT_EQ(share().impl().latestBaseVersion, 9);
    EXPECT_EQ(share().impl().latestDeltaVersion, 8);
}

TEST_F(ShareProcessing, CursorMessagesNameTheirSenderOnceTheStateWasSent) {
    registry().setCacheLifetime(60000);
    fReceiver->setCacheLifetime(60000);
    describe();
    // The tail is added even when empty, so a position message with one value has an empty byte
    // array where y should be.
    const auto cursorMsg = [](int command, std::initializer_list<qint32> values, const QByteArray& tail = {}) {
        TSessionMsg msg(TSessionMsg::ECommands(command), 128 + tail.size());
        msg.AddParam(kId);
        for (qint32 value : values) msg.AddParam(static_cast<unsigned int>(value));
        msg.AddParam(tail);
        msg.SetTag(42);
        return msg;
    };
    TSessionMsg hidden(TSessionMsg::kCmd_ShareCursorVisible, 16);
    hidden.AddParam(kId);
    hidden.AddParam(static_cast<unsigned char>(0));
    // A new share's cursor starts hidden, so hiding it again changes nothing and there is nothing
    // to pass on.
    EXPECT_TRUE(feed(hidden).isEmpty()) << "already hidden";

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        FlatFrame(3, 3, qRgb(1, 2, 3)).save(&buffer, "PNG");
    }
    // Before the first base has triggered the state, a cursor image is applied to the share but
    // not passed on. The size check below shows that it was stored.
    EXPECT_TRUE(feed(cursorMsg(235, {1, 1}, png)).isEmpty()) << "before the state";
    EXPECT_EQ(share().cursor().size(), QSize(3, 3));
    feed(parts(base(5))[0]);
    const QList<TSessionMsg> back = feed(cursorMsg(235, {2, 2}, png));
    ASSERT_EQ(back.size(), 1);
    int offset = 0;
    // The message handed back equals one built from the share's current cursor, while the tag 42
    // is that of the sender. Its scope is the destination from describe(), which cursorMsg never
    // wrote.
    EXPECT_EQ(back[0].GetBytes(), share().cursorImageMsg(offset).GetBytes());
    EXPECT_EQ(back[0].GetTag(), 42u);
    EXPECT_EQ(back[0].GetScope().GetScopeParam(), 0xC000000Fu);
    EXPECT_EQ(documentOf(back[0]).value("handshake").toObject().value("userid").toString(), "42");

    EXPECT_TRUE(feed(cursorMsg(235, {3, 3}, "not a picture")).isEmpty());
    EXPECT_TRUE(feed(cursorMsg(236, {7})).isEmpty());
    // Neither refused message left a trace: the hot spot is still (2, 2) and not (3, 3), and the
    // lone x of 7 did not become a position.
    EXPECT_EQ(share().impl().hotSpot, QPoint(2, 2));
    EXPECT_EQ(share().impl().cursorPos, QPoint());
}

// --- bounds -------------------------------------------------------------------------

TEST_F(ShareProcessing, UnfinishedImagesAreBoundedPerShareAndPerRegistry) {
    describe();
    LoggerCapture log;
    TPartFields first;
    first.shareId = kId;
    // With 65535 parts announced and one delivered per version, none of these images can ever
    // complete, so each stays held until a limit removes it.
    first.count = 65535;
    first.data = "x";
    for (int version = 1; version <= 1000; ++version) {
        first.version = version;
        feed(Part(first));
    }
    // A share keeps its 16 newest unfinished images. After versions 1 to 1000 these are 985 to
    // 1000, so 984 is the newest one that had to go.
    EXPECT_EQ(share().impl().partialImages.size(), 16);
    EXPECT_TRUE(share().impl().partialImages.contains(1000));
    EXPECT_FALSE(share().impl().partialImages.contains(984));

    // Now each share holds a single unfinished image, far below the limit per share, so it is the
    // byte total over all shares that forces images out.
    first.data = QByteArray(1000000, 'p');
    first.version = 1;
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("s.%1.x").arg(i);
        describe(id);
        first.shareId = id;
        feed(Part(first));
        // Checked after every part, since the total must stay within the limit all along and not
        // just at the end.
        EXPECT_LE(fReceiver->heldPartBytes.loadRelaxed(), kReassemblyLimit) << i;
    }
    EXPECT_FALSE(share("s.0.x").impl().partialImages.contains(1)) << "the oldest went first";
    EXPECT_TRUE(share("s.199.x").impl().partialImages.contains(1));
    int drops = 0;
    for (const auto& entry : log.entries()) drops += entry.text.contains("dropping unfinished image");
    EXPECT_GE(drops, 200 - 64);
    // A whole image still assembles.
    QSignalSpy updated(fReceiver.get(), &TSharingMgr::sigUpdated);
    // Reaching the limits must not block later images: a base whose parts all arrive still
    // completes and signals exactly once.
    for (const TSessionMsg& part : parts(base(3000, true))) feed(part);
    EXPECT_EQ(updated.size(), 1);
}

TEST_F(ShareProcessing, RegionsWithTooManyRectanglesMakeNoShare) {
    LoggerCapture log;
    QSignalSpy created(fReceiver.get(), &TSharingMgr::sigCreated);
    // Builds by hand what Qt streams for a region: a big-endian byte length, the type 10, the
    // rectangle count, then 16 bytes for each rectangle. The rectangles are 2x2 on a grid with a
    // step of 4, 64 to a row, so number 65 starts at (4, 4). The gaps keep Qt from merging
    // neighbours, which would lower the count.
    const auto region = [](quint32 count) {
        QByteArray body;
        QDataStream stream(&body, QIODevice::WriteOnly);
        stream << qint32(10) << count;
        // Qt's rectangle form: left, top, right, bottom.
        for (quint32 i = 0; i < count; ++i) {
            const qint32 left = qint32(i % 64) * 4, top = qint32(i / 64) * 4;
            stream << left << top << left + 1 << top + 1;
        }
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(body.size()), reinterpret_cast<uchar*>(bytes.data()));
        return bytes + body;
    };
    const auto info = [](const QString& id, const QByteArray& regions) { return InfoWithRegions(id, 300, regions); };
    const QByteArray empty = region(0);
    fLog.clear();
    // One rectangle over the limit of 1024 in the first region, and far too many in the second:
    // both regions of a description are checked, and either one prevents the share.
    EXPECT_TRUE(feed(info("a.a.a", region(1025) + empty)).isEmpty());
    EXPECT_TRUE(feed(info("b.b.b", empty + region(60000))).isEmpty());
    EXPECT_EQ(fLog, (QStringList{"TSharingMgr::processShareMsg() creating share id=a.a.a contentID=c1 scrn=(0,0)-[300x300] FAILED!",
                                 "TSharingMgr::processShareMsg() creating share id=b.b.b contentID=c1 scrn=(0,0)-[300x300] FAILED!"}));
    EXPECT_EQ(created.size(), 0);
    EXPECT_TRUE(fReceiver->shares.isEmpty());

    feed(info("c.c.c", region(1024) + empty));
    ASSERT_EQ(created.size(), 1);
    // Qt reads the same bytes to give the reference region. Its rectCount of 1024 proves that no
    // rectangles were merged and that the limit itself is still accepted.
    QByteArray expectedBytes = region(1024);
    QDataStream stream(&expectedBytes, QIODevice::ReadOnly);
    QRegion expected;
    stream >> expected;
    EXPECT_EQ(fReceiver->shareScreenRegion("c.c.c"), expected);
    EXPECT_EQ(expected.rectCount(), 1024);

    // Not the form Qt writes: the message stops without effect.
    fLog.clear();
    QByteArray overAnnounced = region(2);
    // Offset 8 skips the length and the type and lands on the count, so three rectangles are
    // announced where two follow. Offset 4 below is the type, changed from 10 to 11.
    qToBigEndian(quint32(3), reinterpret_cast<uchar*>(overAnnounced.data()) + 8);
    QByteArray ellipse = region(1);
    qToBigEndian(quint32(11), reinterpret_cast<uchar*>(ellipse.data()) + 4);
    EXPECT_TRUE(feed(info("d.d.d", overAnnounced + empty)).isEmpty());
    EXPECT_TRUE(feed(info("e.e.e", ellipse + empty)).isEmpty());
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_EQ(created.size(), 1);

    // So is a screen area past what a picture can be.
    feed(TShareInfoMsg::describe("f.f.f", "c1", QRect(-5, 0, 20000, 10), 60, 60, 3, 0, QRegion(), QRegion()));
    // Unlike a malformed region, which stops the message silently, an oversized area is reported
    // as a failed creation.
    EXPECT_EQ(fLog, QStringList{"TSharingMgr::processShareMsg() creating share id=f.f.f contentID=c1 scrn=(-5,0)-[20000x10] FAILED!"});
    EXPECT_EQ(created.size(), 1);
}

TEST(PeerRegionCheck, OnlyTheFormQtWritesWithFewEnoughRectanglesReadsAndMovesOn) {
    // All records get the same number of rectangles written, whatever count they announce, so that
    // the two can be made to disagree.
    const auto region = [](QList<QPair<qint32, quint32>> records, int rectsHeld) {
        QByteArray body;
        QDataStream stream(&body, QIODevice::WriteOnly);
        for (const auto& [type, count] : records) {
            stream << type << count;
            for (int i = 0; i < rectsHeld; ++i) stream << qint32(i) << qint32(0) << qint32(1) << qint32(1);
        }
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(body.size()), reinterpret_cast<uchar*>(bytes.data()));
        return bytes + body;
    };
    // The limit is 5, so three records of two exceed it with 6 in total. 0x10000000 rectangles of
    // 16 bytes make 2^32, which is 0 in 32 bits, so the size has to be computed wider. A malformed
    // record wins over too many rectangles even when it comes later. The last entry announces 4096
    // bytes that are not there: it counts as readable, but the position stays put.
    const struct {
        const char* name;
        QByteArray bytes;
        TPeerRegion::EVerdict verdict;
        int end;
    } cases[] = {
        {"null array", QByteArray::fromHex("ffffffff"), TPeerRegion::kReadable, 4},
        {"empty", QByteArray::fromHex("00000000"), TPeerRegion::kReadable, 4},
        {"two rectangles", region({{10, 2}}, 2), TPeerRegion::kReadable, 4 + 8 + 32},
        {"three records of two", region({{10, 2}, {10, 2}, {10, 2}}, 2), TPeerRegion::kTooManyRects, 0},
        {"an ellipse record", region({{11, 1}}, 1), TPeerRegion::kMalformed, 0},
        {"more announced than held", region({{10, 3}}, 2), TPeerRegion::kMalformed, 0},
        {"a count wrapping in 32 bits", region({{10, 0x10000000u}}, 1), TPeerRegion::kMalformed, 0},
        {"a bad form after too many", region({{10, 2}, {10, 2}, {10, 2}, {12, 0}}, 2), TPeerRegion::kMalformed, 0},
        {"bytes the data does not hold", QByteArray::fromHex("00001000"), TPeerRegion::kReadable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int at = 0;
        // The position is passed by reference and moves past the region only when it is readable
        // and fully held: 4 + 8 + 32 = 44 for two rectangles, still 0 after a refusal.
        EXPECT_EQ(TPeerRegion::check(c.bytes, at, 5), c.verdict);
        EXPECT_EQ(at, c.end);
    }
}

TEST_F(ShareProcessing, ReceivingReadingAndSharingFromThreadsAtOnce) {
    describe();
    const QList<TSessionMsg> baseParts = parts(base(1, true));
    std::atomic<bool> done{false};
    std::thread receiving([&] {
        // This thread keeps a log of its own, so the fixture's fLog is not touched while threads
        // run.
        QStringList log;
        for (int round = 0; round < 30; ++round) {
            for (const TSessionMsg& part : baseParts) fReceiver->processShareMsg(part, log);
            const QList<TSessionMsg> stripParts = parts(strip(2 + round, {QRect(round, round, 5, 5)}));
            for (const TSessionMsg& part : stripParts) fReceiver->processShareMsg(part, log);
        }
        // The other two threads loop until this is set, so it has to follow the last round or they
        // would stop before the receiving is over.
        done = true;
    });
    std::thread reading([&] {
        while (!done) {
            bool visible = false;
            QPoint position, hotSpot;
            QImage image;
            fReceiver->shareImage(kId);
            fReceiver->shareScreenRegion(kId);
            fReceiver->shareCursorInfo(kId, visible, position, image, hotSpot);
        }
    });
    // Works on registry(), the other manager, so whatever the two managers have in common is used
    // at the same time as well.
    std::thread sharing([&] {
        while (!done) {
            const QString own = ownShare();
            registry().updateShare(own, CellFrame(1), {}, false);
            registry().destroyShare(own);
        }
    });
    // All three have to be joined before the function ends: destroying a std::thread that is still
    // joinable terminates the program, and the lambdas use locals by reference.
    receiving.join();
    reading.join();
    sharing.join();
    EXPECT_FALSE(fReceiver->shareImage(kId).isNull());
}

}  // namespace
