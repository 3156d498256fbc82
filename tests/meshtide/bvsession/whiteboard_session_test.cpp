// Two participants on one whiteboard through the fake conference server (the
// process-wide manager and a factory one): what one draws appears identical
// at the other, its own relayed commands change nothing at home, a dropped
// participant comes back to the whole whiteboard, and data announced apart
// is fetched on request.
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <memory>

#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/bvsession/whiteboard_fixture.h"

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::MarkupSignalLog;
using Meshtide::Test::SessionHarness;

QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 13 + seed);
    return bytes;
}

// Everything the participants must agree on, as one text.
QString snapshot(TMarkupMgr& markups, const QUuid& page) {
    const TMarkup markup = markups.Find(page);
    if (markup.IsNull()) return QStringLiteral("none");
    QString out = QStringLiteral("%1 %2 %3 %4x%5\n")
                      .arg(markup.GetName())
                      .arg(markup.GetBackColor().rgba(), 8, 16)
                      .arg(markup.GetTransition())
                      .arg(markup.GetSize().width())
                      .arg(markup.GetSize().height());
    QList<TShape> shapes;
    markup.GetShapes(shapes);
    for (const TShape& s : qAsConst(shapes)) {
        QRect rect;
        s.GetRect(rect);
        out += QStringLiteral("%1 t%2 (%3,%4 %5x%6) pen %7 w%8 fill %9 lock %10 %11 data %12\n")
                   .arg(s.GetUuid().toString())
                   .arg(s.GetType())
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(s.GetPenColor().rgba(), 8, 16)
                   .arg(s.GetPenWidth())
                   .arg(s.GetFillColor().rgba(), 8, 16)
                   .arg(s.GetIsLocked())
                   .arg(s.GetOwner())
                   .arg(QString::fromLatin1(
                       QCryptographicHash::hash(s.GetData(), QCryptographicHash::Sha1).toHex().left(12)));
    }
    return out;
}

class WhiteboardSession : public SessionMgrHostTest {
protected:
    void SetUp() override {
        SessionMgrHostTest::SetUp();
        TTiming::SetScale(0.1);
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        // Streaming, or polling, where every post names its connection.
        settings.SetValue(TSettings::ksHTTPCompatibilityMode, polling() ? 1 : 0);
        fPrevious = TSessionMgr::fgSession;
        TSessionMgr::fgSession = fFirst = new TSessionMgr(nullptr);
        fSecond = TSessionMgr::TSessionFactory();
        fFirstHarness = std::make_unique<SessionHarness>(*fFirst);
        // A keep-alive the transport outwaits (at a tenth of its times): a
        // dropped stream is a lost connection.
        QJsonObject scenario{{"roster", true}};
        if (!polling()) scenario.insert("keep_alive_seconds", 60);
        ASSERT_TRUE(fFirstHarness->startServer(scenario));
        fSecondHarness = std::make_unique<SessionHarness>(*fSecond, *fFirstHarness);
        ASSERT_TRUE(joinAndConnect(*fFirstHarness, *fFirst, fFirstFolder));
        ASSERT_TRUE(joinAndConnect(*fSecondHarness, *fSecond, fSecondFolder));
    }

    void TearDown() override {
        fSecondHarness.reset();
        fFirstHarness.reset();
        TSessionMgr::FreeSession(fSecond);
        delete fFirst;
        TSessionMgr::fgSession = fPrevious;
        SessionMgrHostTest::TearDown();
    }

    virtual bool polling() const { return false; }

    static bool joinAndConnect(SessionHarness& harness, TSessionMgr& manager, QTemporaryDir& folder) {
        if (!harness.joinSession(SessionHarness::webServerOnly(), folder.path())) return false;
        return joinedAgain(harness, manager);
    }

    // Once the transport has had command 1 and the manager announced itself.
    static bool joinedAgain(SessionHarness& harness, TSessionMgr& manager) {
        const QString before = manager.fSessionGUID;
        if (!harness.waitForConnection()) return false;
        return TestSupport::spinUntil(
            [&] { return !manager.fSessionGUID.isEmpty() && manager.fSessionGUID != before; }, 20000);
    }

    bool agree(const QUuid& page) {
        return TestSupport::spinUntil(
            [&] { return snapshot(*fFirst->fMarkupMgr, page) == snapshot(*fSecond->fMarkupMgr, page); }, 20000);
    }

    FakeConferenceServer& server() { return fFirstHarness->server(); }

    TSessionMgr* fPrevious = nullptr;
    TSessionMgr* fFirst = nullptr;
    TSessionMgr* fSecond = nullptr;
    QTemporaryDir fFirstFolder;
    QTemporaryDir fSecondFolder;
    std::unique_ptr<SessionHarness> fFirstHarness;
    std::unique_ptr<SessionHarness> fSecondHarness;
};

TEST_F(WhiteboardSession, WhatOneDrawsTheOtherHoldsAlikeAndABrokenOffParticipantCatchesUp) {
    TMarkupMgr& mine = *fFirst->fMarkupMgr;
    TMarkup page = mine.CreateMarkup(QStringLiteral("Page"), 0x00FFFFFF, 255, TMarkup::kTransitionNone,
                                     QSize(1024, 768), false);
    TShape picture(TShape::EType(1), &mine);
    picture.ChangeRect(QRect(10, 10, 200, 100));
    page.Add(picture);
    picture.SetData(pattern(70000, 1));
    TShape line(TShape::kTypeLine, &mine);
    line.ChangeRect(QRect(0, 0, 50, 50));
    page.Add(line);
    line.SetData(QByteArray(32, '\0'));
    page.SendToBack(line);
    picture.SetPenColor(QColor(Qt::red));
    page.SetBackRgb(0x00336699);
    ASSERT_TRUE(agree(page.GetUuid())) << snapshot(*fSecond->fMarkupMgr, page.GetUuid()).toStdString();
    EXPECT_EQ(fSecond->fMarkupMgr->Find(page.GetUuid()).Find(picture.GetUuid()).GetData(), pattern(70000, 1));

    // The relayed own commands are all back home by the time the second
    // participant has the last of them, and changed nothing there.
    const QString home = snapshot(mine, page.GetUuid());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return fFirst->fMarkupStateSync == fSecond->fMarkupStateSync; }, 20000));
    EXPECT_EQ(snapshot(mine, page.GetUuid()), home);

    // The server drops the second participant while the first one draws;
    // back on a new connection it asks for everything and holds it all.
    auto syncRequests = [this] {
        int count = 0;
        for (const QJsonObject& e : server().events())
            count += e.value("event") == "message" && e.value("dir") == "in" && e.value("code").toInt() == 105;
        return count;
    };
    const int requestsBefore = syncRequests();
    const int secondClient = 35;
    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "drop"}, {"client", secondClient}}));
    ASSERT_TRUE(fSecondHarness->waitForEnd());
    TShape late(TShape::EType(2), &mine);
    late.ChangeRect(QRect(5, 5, 5, 5));
    page.Add(late);
    page.SetName(QStringLiteral("Renamed"));
    ASSERT_TRUE(fSecondHarness->join());
    ASSERT_TRUE(joinedAgain(*fSecondHarness, *fSecond));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return syncRequests() > requestsBefore; }, 20000));
    ASSERT_TRUE(agree(page.GetUuid())) << snapshot(*fSecond->fMarkupMgr, page.GetUuid()).toStdString();

    // Asking again from the counter changes nothing.
    const int before = syncRequests();
    fSecond->OnConnectionRestored();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return syncRequests() > before; }, 20000));
    EXPECT_TRUE(agree(page.GetUuid()));
}

// The fake server knows who asks for data only from a polling post.
class WhiteboardSessionPolling : public WhiteboardSession {
protected:
    bool polling() const override { return true; }
};

TEST_F(WhiteboardSessionPolling, DataAnnouncedApartIsFetchedOnRequest) {
    TMarkupMgr& mine = *fFirst->fMarkupMgr;
    TMarkup page = mine.CreateMarkup(QStringLiteral("Page"), 0, 255, TMarkup::kTransitionNone, QSize(800, 600), false);
    TShape picture(TShape::EType(1), &mine);
    page.Add(picture);
    ASSERT_TRUE(agree(page.GetUuid()));

    ASSERT_TRUE(server().control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"markup_data_announced", true}}}}));
    MarkupSignalLog theirs(*fSecond->fMarkupMgr);
    picture.SetData(pattern(40000, 2));
    const bool got = TestSupport::spinUntil([&] { return theirs.all.contains("sigShapeDataChangeAvailable"); }, 20000);
    ASSERT_TRUE(got);
    const TShape copy = fSecond->fMarkupMgr->Find(page.GetUuid()).Find(picture.GetUuid());
    EXPECT_TRUE(copy.GetData().isEmpty());
    EXPECT_TRUE(fSecond->fPendingShapeData.contains(picture.GetUuid()));

    fSecond->RequestMarkupData(page.GetUuid());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return theirs.all.contains("sigMarkupSyncDataComplete"); }, 20000));
    EXPECT_EQ(copy.GetData(), pattern(40000, 2));
    EXPECT_FALSE(fSecond->fPendingShapeData.contains(picture.GetUuid()));
    const int changed = theirs.all.indexOf("sigShapeDataChanged");
    EXPECT_GE(changed, 0);
    EXPECT_LT(changed, theirs.all.indexOf("sigMarkupSyncDataComplete"));
}

}  // namespace
