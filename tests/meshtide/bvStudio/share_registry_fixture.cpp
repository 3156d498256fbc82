#include "tests/meshtide/bvStudio/share_registry_fixture.h"


namespace Meshtide {
namespace Test {

void ShareRegistryTest::SetUp() {
    SessionMgrHostTest::SetUp();
    fManager = std::make_unique<TSessionMgr>(nullptr);
    fServer = std::make_unique<QuietSession>(*fManager);
    ASSERT_TRUE(fServer->connect());
}

void ShareRegistryTest::TearDown() {
    fServer.reset();
    fManager.reset();
    SessionMgrHostTest::TearDown();
}

QString ShareRegistryTest::ownShare(TSessionConfig::EColorDepth depth) {
    return registry().createShare(QStringLiteral("c1"), QRect(0, 0, 100, 100), QRegion(0, 0, 100, 100), QRegion(), 60,
                                  50, depth, TSessionScope::FromFCID(7));
}

TSharingMgr::TShare ShareRegistryTest::receivedShare(const QString& shareId, const QString& contentId) {
    const TSharingMgr::TShare share(&registry(), shareId, 3, 9, contentId, QRect(0, 0, 100, 100), QSize(200, 200),
                                    QRegion(0, 0, 100, 100), QRegion(0, 0, 50, 50), 60, 60,
                                    TSessionConfig::kColorDepthFull, registry().greyTable,
                                    TSessionScope::FromFCID(4), false);
    TWriteLocker locker(&registry().lock);
    registry().shares.insert(shareId, share);
    return share;
}

QList<ShareRegistryTest::TSent> ShareRegistryTest::sent() {
    const QStringList received = fServer->inbox().received();
    const QList<int> priorities = fServer->inbox().priorities();
    QList<TSent> found;
    for (int i = 0; i < received.size(); ++i) found.append({ServerInbox::message(received[i]), priorities.value(i, -1)});
    return found;
}

void ShareRegistryTest::clearSent() { EXPECT_TRUE(fServer->inbox().clear()); }

TSessionMsg InfoWithRegions(const QString& shareId, int side, const QByteArray& regions) {
    TSessionMsg msg(TSessionMsg::kCmd_ShareInfo, 128 + regions.size());
    msg.AddParam(shareId);
    msg.AddParam(QStringLiteral("c1"));
    for (const int value : {0, 0, side, side}) msg.AddParam(static_cast<unsigned int>(value));
    msg.AddParam(static_cast<unsigned short>(60));
    msg.AddParam(static_cast<unsigned short>(60));
    msg.AddParam(static_cast<unsigned char>(3));
    msg.AddParam(0xC000000Fu);
    msg.AddParam(regions);
    return msg;
}

QImage CellFrame(int seed) {
    QImage frame(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) frame.setPixel(x, y, qRgb((x / 10) * 20 + seed, (y / 10) * 20, 90));
    return frame;
}

}  // namespace Test
}  // namespace Meshtide
