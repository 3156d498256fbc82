#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvutils/Login.h"

#include <gtest/gtest.h>

#include <QMetaType>

#include "tests/meshtide/bvsession/description_fixture.h"

using Meshtide::Test::DescriptionBuilder;

TEST(SessionMgrCreation, TheFactoryNumbersItsManagersAndLeavesTheProcessWideOneAlone) {
    TSessionMgr::fgSession = nullptr;
    TSessionMgr* first = TSessionMgr::TSessionFactory();
    TSessionMgr* second = TSessionMgr::TSessionFactory();
    EXPECT_EQ(first->fSessionID, 1);
    EXPECT_EQ(second->fSessionID, 2);
    EXPECT_EQ(TSessionMgr::fgSession, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    TSessionMgr::FreeSession(first);
    TSessionMgr::FreeSession(second);
    TSessionMgr::FreeSession(nullptr);

    TSessionMgr processWide;
    EXPECT_EQ(processWide.fSessionID, 0);
}

TEST(SessionMgrCreation, OwnsItsObjectsAsChildren) {
    TSessionMgr manager;
    const QObject* children[] = {manager.fLogin,      manager.fGroupMgr,   manager.fPictureCache,
                                 manager.fMarkupMgr,  manager.fSharingMgr, &manager.GetConfig()};
    for (const QObject* child : children) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), &manager) << child->metaObject()->className();
    }
    EXPECT_EQ(manager.fSharingMgr->sessionMgr, &manager);
    EXPECT_EQ(manager.GetConfig().fSessionMgr, &manager);
    EXPECT_EQ(manager.fMarkupMgr->fOwnUserID, -1);
    EXPECT_EQ(manager.fBridgeCaps.caps, 0u);
    EXPECT_TRUE(manager.fBridgeCaps.identCode.isEmpty());
    EXPECT_TRUE(manager.fFloorHolderActivatesContent);
    EXPECT_FALSE(manager.Rejoin());
    EXPECT_FALSE(manager.SaveAttendeesList("x"));
}

TEST(SessionMgrCreation, TheLocalParticipantIsKnownOnceTheRosterNamesIt) {
    TSessionMgr manager;
    EXPECT_EQ(manager.GetMe().GetID(), 0);
    manager.fGroupMgr->HandleAddUser(7, "Pat", QString(), 70, 0, 1);
    EXPECT_EQ(manager.GetMe().GetID(), 0);
    manager.fGroupMgr->fMyFCID = 7;
    EXPECT_EQ(manager.GetMe().GetID(), 7);
}

TEST(SessionMgrCreation, TheParticipationScoreStaysWithinItsRange) {
    const struct {
        const char* name;
        qint16 start;
        QList<int> types;
        qint16 score;
        int hundreds;
    } cases[] = {{"a raise at the top", 1500, {1}, 1500, 15},
                 {"eight drops", 1500, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
                 {"an unknown type", 1500, {7}, 1490, 14},
                 {"each known delta", 0, {2, 3, 5, 4}, 250, 2},
                 {"below zero", 40, {4}, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMgr manager;
        manager.fParticipationScore = c.start;
        for (const int type : c.types)
            manager.AdjustParticipationScore(TSessionMgr::EParticipationScoreType(type));
        EXPECT_EQ(manager.fParticipationScore, c.score);
        EXPECT_EQ(manager.GetParticipationScore(), c.hundreds);
    }
}

class SessionMgrInitialize : public DescriptionTest {};

TEST_F(SessionMgrInitialize, RegistersTheSessionTypesAndHandsOverTheShareLimitsWhateverTheReading) {
    TSessionMgr manager;
    DescriptionBuilder builder;
    builder.set(kShare, "MaxDiffWidth", "1234")
        .set(kShare, "MaxDiffPixels", "5678")
        .set(kShare, "MaxPngByteCount", "99")
        .set(kBridge, "BridgeID", "b-1");
    const QString path = writeFile(builder);
    QString error = "keep";
    EXPECT_FALSE(manager.Initialize(path, error));
    EXPECT_EQ(error, "keep");
    EXPECT_EQ(manager.fSharingMgr->maxDiffWidth, 1234);
    EXPECT_EQ(manager.fSharingMgr->maxDiffPixels, 5678);
    EXPECT_EQ(manager.fSharingMgr->maxDiffDeltaCount, 32);
    EXPECT_EQ(manager.fSharingMgr->maxPngByteCount, 99);
    for (const char* name : {"TSessionUser", "TSessionGroup", "TSessionMsg", "TSessionVariable", "TSessionScope",
                             "QList<qint32>", "QList<int>"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;

    TSessionMgr fromDocument;
    QDomDocument document = DescriptionBuilder().document();
    EXPECT_TRUE(fromDocument.Initialize(document, error, true));
    EXPECT_EQ(fromDocument.GetConfig().fSessionID, 4711);
    EXPECT_EQ(fromDocument.fSharingMgr->maxDiffWidth, 16384);
}
