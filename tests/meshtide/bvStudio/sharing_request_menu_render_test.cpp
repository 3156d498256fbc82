// The share-request menu on the suite's display, in a session of the fake
// server: the channel peer (bob) and the participants the group manager was
// told of, the entries' states while somebody shares, and the request an
// entry sends to the peer.
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvStudio/requests_received.h"
#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"

using namespace Meshtide::Test;
using TestSupport::spinUntil;

namespace {

constexpr size_t kLocal = 0;
constexpr size_t kBob = 1;

class SharingRequestMenuRender : public SharedSessionTest {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader},
                {"bob", 102, TSessionConfig::kRoleParticipant}};
    }
    static void SetUpTestSuite() {
        TestSupport::UseSuiteDisplay();
        SharedSessionTest::SetUpTestSuite();
    }
    void SetUp() override {
        ASSERT_FALSE(qgetenv("PONDREL_XVFB_DISPLAY").isEmpty()) << "no suite display";
        SharedSessionTest::SetUp();
        ASSERT_TRUE(allConnected());
        fPeer = std::make_unique<ChannelPeer>(*fManagers[kBob]);
        ASSERT_TRUE(fPeer->open(TAppShareMgr::requestChannel()));
        fManagers[kLocal]->Config().SetOption(TSessionConfig::kOptionCanLaunchAppShare, "7");
        // Told of by the group manager's handlers only: three names around
        // bob's, one participant who adds users and one on the bridge alone.
        TSessionGroupMgr* groups = fManagers[kLocal]->fGroupMgr;
        groups->HandleAddUser(9040, "carl", "", 140, 0, 0);
        groups->HandleAddUser(9041, "Alice", "", 141, 0, 0);
        groups->HandleAddUser(9043, "Adder", "", 143, 0, 0x80);
        groups->HandleAddUser(9044, "Bridge", "5550100", 0, 0, 0);
        fShares = std::make_unique<TAppShareMgr>(nullptr);
        ASSERT_TRUE(spinUntil([&] { return fShares->ready() == 1; }, 20000));
    }
    void TearDown() override {
        fShares.reset();
        fPeer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SharedSessionTest::TearDown();
    }
    // Bob sets or removes "SharingState" in the current group; true once
    // the local session has it and the manager's sink has turned the share
    // UI off or on (the session stores a variable before the sink hears).
    bool bobSharing(bool sharing) {
        TSessionMgr* bob = fManagers[kBob];
        const TSessionScope group(bob, TSessionScope::kUserScopeAll, 0);
        const QString name = TAppShareMgr::kSharingStateVariable;
        const bool sent = sharing ? bob->SetVariable(name, QString::number(id(kBob)), group, true)
                                  : bob->RemoveVariable(name, group);
        const TSessionScope local(fManagers[kLocal], TSessionScope::kUserScopeAll, 0);
        auto heard = [&] {
            return fShares->isSharingActive(local) == sharing &&
                   fShares->fShareUIEnabled != sharing;
        };
        return sent && spinUntil(heard, 20000);
    }
    std::string texts() const {
        QStringList names;
        for (QAction* action : fMenu->actions()) names << action->text();
        return names.join(", ").toStdString();
    }
    // Shown, each entry a row of its own under the one before, wide enough
    // for its text.
    void expectRendered() {
        fMenu->popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fMenu.get()));
        const QFontMetrics metrics(fMenu->font());
        int bottom = 0;
        for (QAction* action : fMenu->actions()) {
            const QRect row = fMenu->actionGeometry(action);
            EXPECT_GE(row.height(), metrics.height()) << action->text().toStdString();
            EXPECT_GT(row.width(), metrics.horizontalAdvance(action->text()))
                << action->text().toStdString();
            EXPECT_GE(row.top(), bottom) << action->text().toStdString();
            bottom = row.bottom();
        }
        EXPECT_GT(fMenu->height(), bottom);
    }
    void saveArtifact(const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        ASSERT_TRUE(
            fMenu->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name)));
    }

    std::unique_ptr<ChannelPeer> fPeer;
    std::unique_ptr<TAppShareMgr> fShares;
    // Handed to the manager, so they outlive it.
    std::unique_ptr<QMenu> fMenu = std::make_unique<QMenu>();
    std::unique_ptr<QWidget> fOtherWidget = std::make_unique<QWidget>();
};

TEST_F(SharingRequestMenuRender, TheOthersByNameAndARequestToBob) {
    fShares->addRequestMenu(fMenu.get());
    fShares->addRequestMenu(fOtherWidget.get());

    // While bob shares: every entry off, and the menus with the share UI.
    ASSERT_TRUE(bobSharing(true));
    fShares->populateUserShareRequestMenu(fMenu.get());
    EXPECT_EQ(texts(), "Alice, bob, carl");
    for (QAction* action : fMenu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(fMenu->isEnabled());
    EXPECT_FALSE(fOtherWidget->isEnabled());
    expectRendered();
    saveArtifact("sharing_request_menu_while_sharing.png");
    fMenu->hide();
    QPointer<QAction> firstBob = fMenu->actions().at(1);

    // Bob stops: a second population replaces the entries, all on.
    ASSERT_TRUE(bobSharing(false));
    EXPECT_TRUE(fMenu->isEnabled());
    EXPECT_TRUE(fOtherWidget->isEnabled());
    fShares->populateUserShareRequestMenu(fMenu.get());
    EXPECT_TRUE(firstBob.isNull());
    EXPECT_EQ(texts(), "Alice, bob, carl");
    for (QAction* action : fMenu->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    expectRendered();
    saveArtifact("sharing_request_menu.png");

    // Clicking bob's entry asks bob, once.
    QAction* bobEntry = fMenu->actions().at(1);
    QTest::mouseClick(fMenu.get(), Qt::LeftButton, Qt::NoModifier,
                      fMenu->actionGeometry(bobEntry).center());
    ASSERT_TRUE(spinUntil(
        [&] { return !fPeer->received(TAppShareMgr::requestChannel()).isEmpty(); }, 20000));
    // A cancel to the group after it: bob has the request and the cancel only.
    fShares->Cancel(true);
    const QList<TStudioMsg> got = RequestsReceived(*fPeer, 2);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].fType, 7);
    EXPECT_EQ(got[0].fSenderId, id(kLocal));
    EXPECT_EQ(got[0].fSubjectId, id(kBob));
    EXPECT_EQ(got[1].fType, 18);

    fShares->setRequestMenuEnabled(false);
    EXPECT_FALSE(fMenu->isEnabled());
    EXPECT_FALSE(fOtherWidget->isEnabled());
    fShares->setRequestMenuEnabled(true);
    EXPECT_TRUE(fMenu->isEnabled());
    EXPECT_TRUE(fOtherWidget->isEnabled());
}

}  // namespace
