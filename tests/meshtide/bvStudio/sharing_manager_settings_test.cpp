// The sharing manager's tables, the variables it hears, the share actions
// the session's options allow, its settings and the share-request menu,
// without a connection.
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/Settings.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

using namespace Meshtide::Test;

namespace {

constexpr long kMe = 12;

bool enabled(int id) { return TMetaAction::GetEnabled(id); }
bool checked(int id) { return TMetaAction::GetChecked(id); }

QVariant stored(const QString& key) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(key);
}

void store(const QString& key, const QVariant& value) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    settings.SetValue(key, value);
}

class SharingSettings : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        TMetaAction::Initialize();
        TScreenList::instance()->setScreens({QRect(0, 0, 800, 600), QRect(800, 0, 640, 480)}, 0,
                                            {QRect(0, 0, 800, 560), QRect(800, 0, 640, 480)});
        QCoreApplication::processEvents();
        fSession = SharingSession();
        fSession->fGroupMgr->fMyFCID = kMe;
        fSession->fGroupMgr->HandleAddUser(kMe, "Me", "", 101, 0, 0);
    }
    void TearDown() override {
        fManager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void options(const QString& canLaunch, bool hideDesktop = false, bool hideApp = false, bool hideRegion = false) {
        TSessionConfig& config = fSession->Config();
        config.SetOption(TSessionConfig::kOptionCanLaunchAppShare, canLaunch);
        config.SetOption(TSessionConfig::kOptionHideSharingDesktop, hideDesktop ? "1" : "0");
        config.SetOption(TSessionConfig::kOptionHideSharingApp, hideApp ? "1" : "0");
        config.SetOption(TSessionConfig::kOptionHideSharingRegion, hideRegion ? "1" : "0");
    }
    TAppShareMgr& make() {
        fManager = std::make_unique<TAppShareMgr>(nullptr);
        return *fManager;
    }
    TSessionVariable variable(const QString& name, const QString& value, int group = 0) {
        return TSessionVariable(name, value, TSessionScope(fSession, TSessionScope::kUserScopeAll, group));
    }

    TempUserHome fHome;
    TSessionMgr* fSession = nullptr;
    std::unique_ptr<TAppShareMgr> fManager;
};

TEST(SharingTables, SpeedAndZoomMappings) {
    const int speeds[][2] = {{199, 14000}, {200, 30000}, {201, 50000}, {202, 90000},
                             {203, 100000}, {204, 200000}, {205, 500000}, {99, 50000}};
    for (const auto& s : speeds) {
        EXPECT_EQ(TAppShareMgr::mapSpeedMetaActionToBandwidth(s[0]), s[1]) << s[0];
        if (s[0] != 99) {
            EXPECT_EQ(TAppShareMgr::mapBandwidthToSpeedMetaAction(s[1]), s[0]) << s[1];
        }
    }
    EXPECT_EQ(TAppShareMgr::mapBandwidthToSpeedMetaAction(12345), 201);
    const int zooms[][4] = {{1, 33, 26, 0}, {50, 34, 27, 1}, {75, 35, 28, 2}, {100, 36, 29, 3},
                            {150, 37, 30, 4}, {200, 38, 31, 5}, {42, 33, 26, 0}};
    for (const auto& z : zooms) {
        EXPECT_EQ(TAppShareMgr::mapZoomFactorToMetaAction(z[0], true), z[1]) << z[0];
        EXPECT_EQ(TAppShareMgr::mapZoomFactorToMetaAction(z[0], false), z[2]) << z[0];
        EXPECT_EQ(TAppShareMgr::mapZoomFactorToIndex(z[0]), z[3]) << z[0];
    }
    const int actions[][2] = {{27, 50}, {34, 50}, {41, 50}, {28, 75}, {42, 75}, {30, 150}, {37, 150},
                              {44, 150}, {31, 200}, {38, 200}, {45, 200}, {26, 1}, {33, 1}, {99, 1}};
    for (const auto& a : actions) EXPECT_EQ(TAppShareMgr::mapMetaActionToZoomFactor(a[0]), a[1]) << a[0];
}

TEST_F(SharingSettings, ZoomAllCheckedOnlyForKnownFactors) {
    TAppShareMgr& manager = make();
    for (int zoom : {50, 75, 100, 150, 200, 1}) {
        TMetaAction::SetGroupUnchecked(TMetaAction::GetInfo(33).group());
        manager.setZoomAllChecked(EShareZoom(zoom), true);
        EXPECT_TRUE(checked(TAppShareMgr::mapZoomFactorToMetaAction(zoom, true))) << zoom;
    }
    for (int id = 33; id <= 38; ++id) TMetaAction::SetChecked(id, false, false);
    manager.setZoomAllChecked(EShareZoom(42), true);
    for (int id = 33; id <= 38; ++id) EXPECT_FALSE(checked(id)) << id;
}

// The user's role is the participant's (1) unless said otherwise.
TEST_F(SharingSettings, OptionsAtConstructionAsATable) {
    struct TCase {
        const char* name;
        const char* canLaunch;
        bool floor;
        bool hideDesktop, hideApp, hideRegion;
        bool desktop, application, region, any;
    } const cases[] = {
        {"role in the mask", "5", false, false, false, false, true, true, true, true},
        {"another role only", "4", false, false, false, false, false, false, false, false},
        {"another role, with the floor", "4", true, false, false, false, true, true, true, true},
        {"empty", "", true, false, false, false, false, false, false, false},
        {"desktop hidden", "1", false, true, false, false, false, true, true, true},
        {"application hidden", "1", false, false, true, false, true, false, true, true},
        {"region hidden", "1", false, false, false, true, true, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        options(c.canLaunch, c.hideDesktop, c.hideApp, c.hideRegion);
        fSession->fGroupMgr->HandleGroupStatus(0, c.floor ? kMe : 0, 0, 0, {}, false);
        ASSERT_EQ(fSession->IsFloorHolder(), c.floor);
        make();
        EXPECT_EQ(enabled(186), c.desktop);
        EXPECT_EQ(enabled(187), c.application);
        EXPECT_EQ(enabled(188), c.region);
        EXPECT_EQ(enabled(189), c.any);
        EXPECT_FALSE(enabled(103));
        EXPECT_EQ(fManager->fShareUIEnabled, c.any);
        fManager.reset();
    }
}

TEST_F(SharingSettings, ShareActionsAnnounceTheirMode) {
    options("1");
    TAppShareMgr& manager = make();
    QSignalSpy setup(&manager, qOverload<int>(&TAppShareMgr::sigShareUISetup));
    const int kinds[][2] = {{186, 1}, {187, 2}, {188, 3}};
    for (const auto& k : kinds) {
        TMetaAction::Trigger(k[0], false);
        EXPECT_EQ(manager.fShareMode, k[1]) << k[0];
    }
    // Without a transport the announcement goes nowhere: no setup.
    EXPECT_TRUE(setup.isEmpty());
    TMetaAction::SetData(189, 187);
    TMetaAction::Trigger(189, false);
    EXPECT_EQ(manager.fShareMode, 2);
    manager.onDesktopShare();
    EXPECT_EQ(manager.fRequesterId, -1);
    EXPECT_EQ(manager.fSharerId, kMe);
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup[0][0].toInt(), 1);
    // Stop enables what the options allow again.
    manager.setUserShareUIEnabled(false);
    EXPECT_FALSE(enabled(186));
    manager.Stop(true);
    EXPECT_TRUE(enabled(186) && enabled(187) && enabled(188));
}

TEST_F(SharingSettings, VariablesOfTheCurrentGroup) {
    options("1");
    TAppShareMgr& manager = make();
    QSignalSpy setup(&manager, qOverload<int>(&TAppShareMgr::sigShareUISetup));
    manager.fShareMode = 2;
    // Another group, and -1: nothing.
    manager.OnRegisteredVariableSet(variable("SharingState", QString::number(kMe), 3));
    manager.OnRegisteredVariableSet(variable("SharingState", "-1"));
    EXPECT_TRUE(setup.isEmpty());
    EXPECT_TRUE(enabled(187) && manager.fShareUIEnabled);
    // The own announcement comes back.
    manager.OnRegisteredVariableSet(variable("SharingState", QString::number(kMe)));
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup[0][0].toInt(), 2);
    EXPECT_FALSE(enabled(187) || enabled(188) || manager.fShareUIEnabled);
    // Its removal, in any group.
    manager.OnRegisteredVariableRemoved(variable("SharingState", "", 7));
    EXPECT_TRUE(enabled(187) && enabled(188) && manager.fShareUIEnabled);
    // 103 is enabled, then the share UI gives it fShareSelectedEnabled, which nothing sets.
    EXPECT_EQ(enabled(103), manager.fShareSelectedEnabled);
    // Not a number reads 0: somebody, not the local user.
    manager.OnRegisteredVariableSet(variable("SharingState", "x"));
    EXPECT_FALSE(manager.fShareUIEnabled);
    EXPECT_EQ(setup.size(), 1);
    manager.OnRegisteredVariableRemoved(variable("SharingState", ""));
    manager.OnRegisteredVariableSet(variable("SharingZoomAll", "150"));
    EXPECT_TRUE(checked(37));
    manager.OnRegisteredVariableSet(variable("SharingPending", "34"));
    EXPECT_FALSE(manager.fShareUIEnabled);
    manager.OnRegisteredVariableRemoved(variable("SharingPending", ""));
    EXPECT_TRUE(manager.fShareUIEnabled);
    manager.OnRegisteredVariableSet(variable("", "5"));
    EXPECT_TRUE(manager.fShareUIEnabled);
}

TEST_F(SharingSettings, SettingsRestoredAndStored) {
    struct TCase {
        int monitor;
        int monitorAction;
        int speed;
        int depth;
        int depthAction;
        bool fullScreen;
    } const cases[] = {{2, 190, 50000, 2, 197, true}, {1, 191, 12345, 7, 195, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.monitor);
        store(TSettings::ksShareMonitor, c.monitor);
        store(TSettings::ksSpeedLimit, c.speed);
        store(TSettings::ksColorDepth, c.depth);
        store(TSettings::ksAppShareDesktopFullScreen, c.fullScreen);
        store(TSettings::ksShareTransparentWindows, !c.fullScreen);
        store(TSettings::ksShareEndOnRestore, c.fullScreen);
        make();
        EXPECT_TRUE(checked(c.monitorAction));
        EXPECT_TRUE(checked(201));
        EXPECT_TRUE(checked(c.depthAction));
        EXPECT_EQ(checked(206), c.fullScreen);
        EXPECT_EQ(checked(207), !c.fullScreen);
        EXPECT_EQ(checked(208), c.fullScreen);
        EXPECT_EQ(fManager->stopShareOnRestore(), c.fullScreen);
        fManager.reset();
    }
    TAppShareMgr& manager = make();
    manager.onMonitor(192);
    EXPECT_EQ(stored(TSettings::ksShareMonitor).toInt(), 2);
    manager.onDepth(198);
    EXPECT_EQ(stored(TSettings::ksColorDepth).toInt(), 3);
    manager.onSpeed(201);
    EXPECT_EQ(stored(TSettings::ksSpeedLimit).toInt(), 50000);
    TMetaAction::SetChecked(206, false, false);
    TMetaAction::Trigger(206, true);
    EXPECT_EQ(stored(TSettings::ksAppShareDesktopFullScreen).toBool(), checked(206));
    EXPECT_EQ(TMetaAction::GetInfo(190).displayName(TMetaAction::TInfo::EDisplayType(0)), "Share Display 1 (Primary)");
    for (int id = 191; id <= 194; ++id)
        EXPECT_EQ(TMetaAction::GetInfo(id).displayName(TMetaAction::TInfo::EDisplayType(0)),
                  QStringLiteral("Share Display %1").arg(id - 189));
    manager.onWorkAreaResized(0);
    EXPECT_EQ(manager.desktopRegion(), QRegion(0, 0, 800, 600) + QRegion(800, 0, 640, 480));
    EXPECT_EQ(manager.availableDesktopRegion(), QRegion(0, 0, 800, 560) + QRegion(800, 0, 640, 480));
    EXPECT_FALSE(manager.floorholderControlOption());
    EXPECT_TRUE(manager.throttlingAllowed() == (fSession->GetConfig().fShareThrottling != 2));
}

// Without a stored depth, or with one out of range, shares go as palette pictures.
TEST_F(SharingSettings, ColourDepthReadsAsTheStoredValueOrPalette) {
    TAppShareMgr& manager = make();
    {
        TSettings settings;
        settings.BeginGroup(TSettings::ksAppShare);
        settings.RemoveValue(TSettings::ksColorDepth);
    }
    EXPECT_EQ(manager.colorDepth(), TSessionConfig::kColorDepthPalette);
    const struct {
        int stored;
        TSessionConfig::EColorDepth read;
    } cases[] = {{1, TSessionConfig::kColorDepthGrey}, {3, TSessionConfig::kColorDepthFull},
                 {7, TSessionConfig::kColorDepthPalette}, {-1, TSessionConfig::kColorDepthPalette}};
    for (const auto& c : cases) {
        store(TSettings::ksColorDepth, c.stored);
        EXPECT_EQ(manager.colorDepth(), c.read) << c.stored;
    }
}

TEST_F(SharingSettings, TheRequestMenuListsTheOthersByName) {
    options("1");
    TSessionGroupMgr* groups = fSession->fGroupMgr;
    groups->HandleAddUser(40, "carl", "", 140, 0, 0);
    groups->HandleAddUser(41, "Alice", "", 141, 0, 0);
    groups->HandleAddUser(42, "bob", "", 142, 0, 0);
    groups->HandleAddUser(43, "Adder", "", 143, 0, 0x80);
    groups->HandleAddUser(44, "Bridge", "", 0, 0, 0);
    TAppShareMgr& manager = make();
    QWidget menuWidget;
    manager.addRequestMenu(&menuWidget);
    QMenu menu;
    manager.populateUserShareRequestMenu(&menu);
    QStringList names;
    for (QAction* action : menu.actions()) {
        names << action->text();
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(names, (QStringList{"Alice", "bob", "carl"}));
    // A second population replaces the entries.
    manager.populateUserShareRequestMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 3);
    manager.setRequestMenuEnabled(false);
    EXPECT_FALSE(menuWidget.isEnabled());
    manager.setRequestMenuEnabled(true);
    EXPECT_TRUE(menuWidget.isEnabled());
}

// The scraper asks while the main thread toggles the option.
TEST_F(SharingSettings, TransparentWindowsReadOnAnotherThreadWhileToggled) {
    TAppShareMgr& manager = make();
    std::atomic<bool> done{false};
    std::thread scraper([&] {
        while (!done) manager.transparentWindowShare();
    });
    for (int i = 0; i < 50; ++i) TMetaAction::Trigger(207, i % 2 == 0);
    done = true;
    scraper.join();
    EXPECT_EQ(manager.transparentWindowShare(), checked(207));
}

}  // namespace
