// An own share's frames: full bases, delta strips, the pacing of background
// bases and the order in which the registry sends them.
#include <gtest/gtest.h>

#include <atomic>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"
#include "meshtide/bvutils/System.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"

using namespace Meshtide::Test;

namespace {

class ShareFrames : public ShareRegistryTest {
protected:
    void SetUp() override {
        ShareRegistryTest::SetUp();
        fShareId = ownShare();
        fShare = registry().shares.value(fShareId);
    }
    QString fShareId;
    TSharingMgr::TShare fShare;
};

TEST_F(ShareFrames, FullFramesAreBasesWithTheNextVersion) {
    for (int version : {1, 2}) {
        const auto records = fShare.update(CellFrame(version), {}, false);
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(records[0].rects().isEmpty());
        EXPECT_EQ(records[0].version(), version);
        EXPECT_EQ(fShare.impl().sentBaseVersion, version);
        EXPECT_EQ(fShare.impl().latestBaseVersion, version);
        EXPECT_EQ(fShare.latestBaseImage().image(), CellFrame(version));
    }
}

TEST_F(ShareFrames, ChangesBecomeStripsAndMoveTheBase) {
    fShare.update(CellFrame(0), {}, false);
    const QImage frame = CellFrame(5);
    const QList<QRect> rects = {QRect(0, 0, 10, 10), QRect(50, 20, 10, 10), QRect(90, 90, 10, 10)};
    const auto records = fShare.update(frame, rects, false);
    ASSERT_EQ(records.size(), 1);
    TSharingMgr::TShareImage strip = records[0];
    EXPECT_EQ(strip.rects(), rects);
    const QImage picture = strip.image();
    EXPECT_EQ(picture.size(), QSize(30, 10));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(picture.pixel(i * 10 + 5, 5), frame.pixel(rects[i].center())) << i;
    EXPECT_EQ(strip.version(), 2);
    EXPECT_EQ(fShare.latestBaseImage().version(), 2);
    EXPECT_EQ(fShare.latestBaseImage().image(), frame);
    EXPECT_EQ(fShare.impl().bases.size(), 1);
    EXPECT_EQ(fShare.impl().deltaBytesSinceBase, strip.msgsDataSize());
}

TEST_F(ShareFrames, TheMedianHeightTestChoosesStripsOrTheWholeFrame) {
    const struct {
        const char* name;
        QList<QRect> rects;
        QList<QList<QRect>> strips;
    } cases[] = {
        {"low changes: strips", {QRect(0, 0, 40, 2), QRect(0, 10, 40, 4), QRect(50, 0, 40, 90)},
         {{QRect(0, 0, 40, 2), QRect(0, 10, 40, 4), QRect(50, 0, 40, 90)}}},
        {"tall changes: the frame", {QRect(0, 0, 50, 80), QRect(0, 0, 50, 90), QRect(0, 0, 50, 95)},
         {{QRect(0, 0, 100, 100)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fShare.update(CellFrame(0), {}, false);
        const auto records = fShare.update(CellFrame(1), c.rects, false);
        ASSERT_EQ(records.size(), c.strips.size());
        for (int i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].rects(), c.strips[i]);
    }
}

TEST_F(ShareFrames, StripsStopAtTheCountAndWidthLimits) {
    fShare.update(CellFrame(0), {}, false);
    QList<QRect> small;
    for (int i = 0; i < 40; ++i) small << QRect((i % 10) * 10, (i / 10) * 10, 2, 2);
    const auto counted = fShare.update(CellFrame(1), small, false);
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(counted[0].rects().size(), 32);
    EXPECT_EQ(counted[1].rects().size(), 8);
    EXPECT_EQ(counted[1].version(), counted[0].version() + 1);

    registry().maxDiffWidth = 25;
    const auto wide = fShare.update(CellFrame(2), {QRect(0, 0, 30, 2), QRect(0, 5, 10, 2), QRect(0, 9, 10, 2)}, false);
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[0].rects(), QList<QRect>{QRect(0, 0, 30, 2)});
    EXPECT_EQ(wide[1].rects(), (QList<QRect>{QRect(0, 5, 10, 2), QRect(0, 9, 10, 2)}));
}

TEST_F(ShareFrames, ChangesBeforeAnyBaseGiveNothing) {
    EXPECT_TRUE(fShare.update(CellFrame(1), {QRect(0, 0, 10, 10)}, false).isEmpty());
    EXPECT_TRUE(fShare.update(CellFrame(1), {}, true).isEmpty());
    EXPECT_EQ(fShare.impl().versionCounter, 0);
}

TEST_F(ShareFrames, CompareFindsTheChangesItself) {
    fShare.update(CellFrame(0), {}, false);
    QImage frame = CellFrame(0);
    frame.setPixel(37, 42, qRgb(1, 2, 3));
    const auto records = fShare.update(frame, {}, true);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].rects(), QList<QRect>{QRect(37, 42, 1, 1)});
    EXPECT_TRUE(fShare.update(frame, {}, true).isEmpty()) << "nothing changed since";
}

TEST_F(ShareFrames, SixteenBitColourGivesSixteenBitStrips) {
    TSharingMgr::TShare share = registry().shares.value(ownShare(TSessionConfig::kColorDepth16Bit));
    share.update(CellFrame(0), {}, false);
    const auto records = share.update(CellFrame(1), {QRect(0, 0, 10, 10)}, false);
    ASSERT_EQ(records.size(), 1);
    TSharingMgr::TShareImage strip = records[0];
    EXPECT_EQ(strip.image().format(), QImage::Format_RGB16);
}

// --- background bases ---------------------------------------------------------------

// Moved on by the case, read by the transport thread too.
std::atomic<quint64> gTicks{0};
quint64 Ticks() { return gTicks.load(); }

class ShareBasePacing : public ShareFrames {
protected:
    void SetUp() override {
        gTicks = 0xFFFFFF00u;  // the 32-bit ticks wrap during the case
        TSystem::SetTickSource(&Ticks);
        ShareFrames::SetUp();
    }
    void TearDown() override {
        ShareFrames::TearDown();
        TSystem::SetTickSource(nullptr);
    }
    // A strip of one changed cell; its message bytes.
    int change(int seed) {
        int bytes = 0;
        for (TSharingMgr::TShareImage strip : fShare.update(CellFrame(seed), {QRect(0, 0, 10, 10)}, false))
            bytes += strip.msgsDataSize();
        return bytes;
    }
};

TEST_F(ShareBasePacing, BaseGoesAgainAfterEnoughDeltaBytesOrTime) {
    fShare.update(CellFrame(0), {}, false);
    EXPECT_TRUE(fShare.sharerBaseMsgs(2000, 100000).isEmpty()) << "right after a base";
    change(1);
    EXPECT_TRUE(fShare.sharerBaseMsgs(2000, 100000).isEmpty()) << "few bytes, little time";
    const int bytes = change(2);
    const QList<TSessionMsg> byBytes = fShare.sharerBaseMsgs(2000, bytes - 1);
    ASSERT_FALSE(byBytes.isEmpty());
    EXPECT_EQ(byBytes.first().GetCommand(), TSessionMsg::kCmd_ShareBaseImage);
    EXPECT_TRUE(fShare.sharerBaseMsgs(2000, 0).isEmpty()) << "handed out once";

    change(3);
    gTicks += 2000;
    EXPECT_TRUE(fShare.sharerBaseMsgs(2000, 100000).isEmpty());
    gTicks += 1;
    const QList<TSessionMsg> byTime = fShare.sharerBaseMsgs(2000, 100000);
    ASSERT_FALSE(byTime.isEmpty());
    int offset = TSessionMsg::kHeaderSize;
    TShareImagePartHeader header;
    ASSERT_TRUE(header.read(byTime.first(), offset));
    EXPECT_EQ(header.version, fShare.impl().latestBaseVersion);
    EXPECT_TRUE(fShare.sharerBaseMsgs(2000, 100000).isEmpty());
}

struct TSentPart {
    int command;
    quint8 flags;
    qint32 version;
    int priority;
};

class ShareSending : public ShareFrames {
protected:
    QList<TSentPart> sentParts() {
        QList<TSentPart> parts;
        for (const TSent& sent : sent()) {
            int offset = TSessionMsg::kHeaderSize;
            TShareImagePartHeader header;
            if (sent.msg.GetCommand() == TSessionMsg::kCmd_ShareInfo || !header.read(sent.msg, offset)) continue;
            parts.append({sent.msg.GetCommand(), header.flags, header.version, sent.priority});
        }
        return parts;
    }
};

TEST_F(ShareSending, StripsGoFirstThenTheLowPriorityBaseTheyMatch) {
    fManager->Config().fBaseFrameInterval = 1;
    fManager->Config().fDeltaSizeBeforeBase = 0;
    registry().updateShare(fShareId, CellFrame(0), {}, false);
    clearSent();
    ASSERT_TRUE(holdSends());
    const int bytes = registry().updateShare(fShareId, CellFrame(1), {QRect(0, 0, 10, 10)}, false);
    const QList<TSentPart> parts = sentParts();
    ASSERT_GE(parts.size(), 2);
    EXPECT_EQ(parts[0].command, TSessionMsg::kCmd_ShareDeltaImage);
    EXPECT_EQ(parts[0].priority, 3);
    EXPECT_EQ(parts[0].flags, kShareFlag_MatchingBase);
    int stripBytes = 0;
    for (const TSent& sent : sent())
        if (sent.msg.GetCommand() == TSessionMsg::kCmd_ShareDeltaImage) stripBytes += sent.msg.GetLength();
    EXPECT_EQ(bytes, stripBytes);
    const TSentPart base = parts.last();
    EXPECT_EQ(base.command, TSessionMsg::kCmd_ShareBaseImage);
    EXPECT_EQ(base.priority, 1);
    EXPECT_EQ(base.flags & kShareFlag_LowPrioBase, kShareFlag_LowPrioBase);
    EXPECT_EQ(base.version, parts[0].version);
    // The share's own records keep their flags clean.
    QList<TSessionMsg> own;
    fShare.latestBaseImage().msgs(own);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(quint8(own.first().ConstData()[5]) & kShareFlag_LowPrioBase, 0);
}

TEST_F(ShareSending, NoBackgroundBaseWithoutAnInterval) {
    fManager->Config().fBaseFrameInterval = 0;
    fManager->Config().fDeltaSizeBeforeBase = 0;
    registry().updateShare(fShareId, CellFrame(0), {}, false);
    clearSent();
    registry().updateShare(fShareId, CellFrame(1), {QRect(0, 0, 10, 10)}, false);
    for (const TSentPart& part : sentParts()) {
        EXPECT_EQ(part.command, TSessionMsg::kCmd_ShareDeltaImage);
        EXPECT_EQ(part.flags, 0);
    }
}

TEST_F(ShareSending, UnknownSharesAndFramesWithoutChangesSendNothing) {
    EXPECT_EQ(registry().updateShare(QStringLiteral("x.y.z"), CellFrame(0), {}, false), 0);
    EXPECT_FALSE(registry().shares.contains(QStringLiteral("x.y.z")));
    registry().updateShare(fShareId, CellFrame(0), {}, false);
    clearSent();
    EXPECT_EQ(registry().updateShare(fShareId, CellFrame(0), {}, true), 0);
    EXPECT_TRUE(sent().isEmpty());
}

}  // namespace
