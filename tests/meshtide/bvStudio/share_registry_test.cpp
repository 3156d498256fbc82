// The registry's sending side without a connection: own shares, their end,
// the cursor setters, the queries, and all of it from several threads.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/idcode.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"
#include "tests/meshtide/support/logger_capture.h"

using namespace Meshtide::Test;

namespace {

using ShareRegistry = ShareRegistryTest;

bool Logged(const LoggerCapture& log, ELogType type, const QString& text) {
    for (const auto& entry : log.entries())
        if (entry.type == type && entry.text == text && entry.context.isEmpty()) return true;
    return false;
}

TEST_F(ShareRegistry, OwnSharesGetTheNextFreeCounter) {
    // The connection's cookie, the own id the case left at 0.
    const QString prefix = EncodeID(quint64(fManager->GetCookie())) + "." + EncodeID(0) + ".";
    registry().shareCounter = 5;
    receivedShare(prefix + EncodeID(6));
    ASSERT_TRUE(holdSends());
    const QString id = ownShare();
    EXPECT_EQ(id, prefix + EncodeID(7));
    EXPECT_EQ(registry().shareCounter, 7);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0].msg.GetBytes(), registry().shares.value(id).infoMsg().GetBytes());
    EXPECT_EQ(sent()[0].priority, 3);
}

TEST_F(ShareRegistry, ARegistryWithoutASessionNeverSends) {
    QObject parent;
    TSharingMgr alone(&parent);
    EXPECT_TRUE(alone.createShare("c", QRect(0, 0, 10, 10), {}, {}, 60, 60, TSessionConfig::kColorDepthFull,
                                  TSessionScope::FromFCID(2))
                    .isEmpty());
    EXPECT_EQ(alone.updateShare("a.b.c", CellFrame(0), {}, false), 0);
    EXPECT_FALSE(alone.destroyShare("a.b.c"));
    alone.setShareCursorVisible("a.b.c", true);
    EXPECT_TRUE(alone.shares.isEmpty());
    EXPECT_EQ(alone.shareCounter, 0);
}

TEST_F(ShareRegistry, DestroyingAnOwnShareAnnouncesItsEnd) {
    LoggerCapture log;
    const QString id = ownShare();
    clearSent();
    ASSERT_TRUE(holdSends());
    EXPECT_TRUE(registry().destroyShare(id));
    ASSERT_EQ(sent().size(), 1);
    const TSessionMsg end = sent()[0].msg;
    EXPECT_EQ(sent()[0].priority, 3);
    EXPECT_EQ(end.GetCommand(), TSessionMsg::kCmd_ShareInfo);
    const QByteArray idBytes = id.toUtf8();
    EXPECT_EQ(end.GetBytes().mid(5).toHex(),
              (QByteArray(1, char(idBytes.size())) + QByteArray(1, '\0') + idBytes +
               QByteArray::fromHex("0000" "00000000" "00000000" "00000000" "00000000" "0000" "0000" "00" "07000000"))
                  .toHex());
    EXPECT_TRUE(Logged(log, eLogDebug, "TSessionMgr::DestroyShare() shareID=" + id));
    EXPECT_FALSE(registry().shares.contains(id));

    receivedShare("r.s.t");
    for (const QString& other : {id, QStringLiteral("r.s.t")}) {
        EXPECT_FALSE(registry().destroyShare(other));
        EXPECT_TRUE(Logged(log, eLogError, "TSessionMgr::DestroyShare() shareID=" + other + " FAILED!"));
    }
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(ShareRegistry, DestroyingMatchingSharesAnswersTheirEndsWithDocuments) {
    receivedShare("r.s.t");
    const QString own = ownShare();
    clearSent();
    const QList<TSessionMsg> ends = registry().destroyMatchingShares(QString());
    EXPECT_TRUE(registry().shares.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(ends.size(), 2);
    QStringList users;
    for (const TSessionMsg& end : ends) {
        const QJsonObject document = QJsonDocument::fromJson(end.GetJson()).object();
        EXPECT_EQ(document.value("object_name").toString(), "share_stop");
        users << document.value("handshake").toObject().value("userid").toString();
    }
    // In id order: the own share's id begins with the cookie's text.
    EXPECT_EQ(own < QStringLiteral("r.s.t") ? users : QStringList({users[1], users[0]}), QStringList({"0", "9"}));
}

TEST_F(ShareRegistry, QueriesAnswerTheSharesValuesAndAnEmptyShareOtherwise) {
    TSharingMgr::TShare share = receivedShare("r.s.t", "c9");
    share.setCursor(FlatFrame(4, 4, qRgb(1, 1, 1)), QPoint(1, 2));
    share.setCursorPos(QPoint(30, 40));
    share.setCursorVisible(true);
    {
        TWriteLocker locker(&share.impl().lock);
        TSharingMgr::TShareImage base = Base("r.s.t", 3, FlatFrame(20, 20, qRgb(5, 5, 5)));
        share.impl().bases.insert(3, base);
        share.impl().latestBaseVersion = 3;
        share.impl().deltas.insert(4, Delta("r.s.t", 4, FlatFrame(5, 5, qRgb(1, 2, 3)), {QRect(0, 0, 5, 5)}));
    }
    QByteArray data;
    QString type;
    EXPECT_TRUE(registry().shareBaseInfo("r.s.t", 3, data, type));
    EXPECT_EQ(type, "Content-Type: image/png\r\n");
    EXPECT_EQ(data, share.base(3).compressedImage());
    EXPECT_FALSE(registry().shareDiffInfo("r.s.t", 3, data, type)) << "a base";
    EXPECT_FALSE(registry().shareDiffInfo("r.s.t", 5, data, type)) << "not held";
    EXPECT_TRUE(registry().shareDiffInfo("r.s.t", 4, data, type));
    EXPECT_TRUE(registry().hasShareImage("r.s.t", 3));
    EXPECT_EQ(registry().shareImage("r.s.t"), FlatFrame(20, 20, qRgb(5, 5, 5)));

    bool visible = false;
    QPoint position, hotSpot;
    QImage cursor;
    EXPECT_TRUE(registry().shareCursorInfo("r.s.t", visible, position, cursor, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(30, 40));
    EXPECT_EQ(hotSpot, QPoint(1, 2));
    EXPECT_EQ(cursor, FlatFrame(4, 4, qRgb(1, 1, 1)));
    int offset = 0;
    EXPECT_TRUE(registry().shareCursorInfo("r.s.t", data, offset));
    EXPECT_EQ(data.mid(offset, 4), QByteArray("\x89PNG"));
    TSessionScope scope;
    EXPECT_TRUE(registry().shareDestination("r.s.t", scope));
    EXPECT_EQ(scope.GetScopeParam(), 4u);
    EXPECT_EQ(registry().shareForContentID("c9"), "r.s.t");
    EXPECT_EQ(registry().shareScreenRegion("r.s.t"), QRegion(0, 0, 100, 100));
    EXPECT_EQ(registry().shareClipRegion("r.s.t"), QRegion(0, 0, 50, 50));
    EXPECT_EQ(registry().shareScreenRect("r.s.t"), QRect(0, 0, 100, 100));
    EXPECT_EQ(registry().shareContentID("r.s.t"), "c9");
    EXPECT_EQ(registry().shareStateMsgs("r.s.t").first().GetBytes(), share.infoMsg().GetBytes());

    const QString unknown = "u.v.w";
    EXPECT_FALSE(registry().shareBaseInfo(unknown, 3, data, type));
    EXPECT_FALSE(registry().shareCursorInfo(unknown, visible, position, cursor, hotSpot));
    EXPECT_FALSE(registry().shareCursorInfo(unknown, data, offset));
    EXPECT_FALSE(registry().shareDestination(unknown, scope));
    EXPECT_EQ(scope.GetScopeParam(), 4u) << "untouched";
    EXPECT_TRUE(registry().shareImage(unknown).isNull());
    EXPECT_TRUE(registry().shareScreenRect(unknown).isNull());
    EXPECT_TRUE(registry().shareClipRegion(unknown).isEmpty());
    EXPECT_TRUE(registry().shareContentID(unknown).isEmpty());
    EXPECT_TRUE(registry().shareForContentID("none").isEmpty());
    EXPECT_TRUE(registry().shareStateMsgs(unknown).isEmpty());
}

TEST_F(ShareRegistry, CursorSettersSendOnlyChanges) {
    const QString id = ownShare();
    clearSent();
    registry().setShareCursorVisible(id, true);
    registry().setShareCursorVisible(id, true);
    registry().setShareCursorPos(id, QPoint(1, 2));
    registry().setShareCursorImage(id, FlatFrame(2, 2, qRgb(0, 0, 0)), QPoint());
    registry().setShareCursorPos("u.v.w", QPoint(1, 2));
    QList<int> commands;
    for (const TSent& s : sent()) commands << s.msg.GetCommand();
    EXPECT_EQ(commands, (QList<int>{237, 236, 235}));
}

TEST_F(ShareRegistry, MatchingSearchReadsTheContentContexts) {
    receivedShare("a.a.a", "glimpse");
    receivedShare("b.b.b", "share");
    TSessionGroupMgr* groups = fManager->fGroupMgr;
    groups->HandleContentOpened(TContentItem::kContentShared, "share", "S",
                                TContentType(TContentType::kTypeSharing, "Sharing"), TAgendaItem(), 0, 1, 0,
                                "abc,5,-1,full,1");
    EXPECT_EQ(registry().findMatchingShareForSharingContent("abc"), "b.b.b");
    EXPECT_TRUE(registry().findMatchingShareForSharingContent("abd").isEmpty());
    groups->HandleContentOpened(TContentItem::kContentShared, "glimpse", "G",
                                TContentType(TContentType::kTypeVoradav, "Voradav"), TAgendaItem(), 0, 1, 0, "12:345");
    EXPECT_EQ(registry().findMatchingShareForSharingContent("anything"), "Voradav[00000012][00000345]");
    EXPECT_EQ(TAppShareMgr::voradavId(-1, 7), "Voradav[-0000001][00000007]");
}

TEST_F(ShareRegistry, SendingQueryingAndChurningFromThreadsAtOnce) {
    const QString id = ownShare();
    registry().updateShare(id, CellFrame(0), {}, false);
    std::atomic<bool> done{false};
    std::thread frames([&] {
        for (int i = 1; i < 40; ++i) registry().updateShare(id, CellFrame(i), {QRect(i % 90, 0, 10, 10)}, false);
        done = true;
    });
    std::thread readers([&] {
        int i = 0;
        while (!done) {
            QByteArray data;
            QString type;
            registry().shareImage(id);
            registry().shareStateMsgs(id);
            registry().shareBaseInfo(id, i, data, type);
            registry().setShareCursorPos(id, QPoint(i, i));
            registry().setShareCursorVisible(id, i % 2);
            ++i;
        }
    });
    std::thread churn([&] {
        while (!done) {
            const QString other = ownShare();
            registry().updateShare(other, CellFrame(1), {}, false);
            registry().destroyShare(other);
        }
    });
    frames.join();
    readers.join();
    churn.join();
    EXPECT_EQ(registry().shares.size(), 1);
    EXPECT_FALSE(registry().shareImage(id).isNull());
}

}  // namespace
