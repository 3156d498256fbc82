// The sharing manager's session variables, meta-actions, settings, the
// share-request menu and the screen regions. Everything here runs on the
// manager's thread, except the readers the scraper and the shares call.
#include "meshtide/bvStudio/appsharemgr.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/Settings.h"

namespace {

enum EActions {
    kZoomFirst = 26,
    kZoomAllFirst = 33,
    kZoomAllCompactFirst = 41,
    kShareSelected = 103,
    kShareDesktop = 186,
    kShareApplication = 187,
    kShareRegion = 188,
    kShareDefault = 189,
    kMonitorFirst = 190,
    kMonitorLast = 194,
    kDepthFirst = 195,
    kDepthLast = 198,
    kSpeedFirst = 199,
    kSpeedDefault = 201,
    kSpeedLast = 205,
    kFullScreen = 206,
    kTransparent = 207,
    kStopOnRestore = 208,
};

// The zoom factors in the order of their actions (26, 27, ... and 33, 34, ...).
constexpr int kZoomFactors[] = {kZoomAuto, kZoom50, kZoom75, kZoom100, kZoom150, kZoom200};
// Bandwidths of the speed actions 199 to 205.
constexpr int kBandwidths[] = {14000, 30000, 50000, 90000, 100000, 200000, 500000};
constexpr int kDefaultBandwidth = 50000;
// The throttling value that forbids it.
constexpr int kNoThrottling = 2;

const TSessionConfig& config() { return SharingSession()->GetConfig(); }

// Both a number and -1 for nobody; text that is no number reads 0.
long numberOf(const TSessionVariable& var) { return var.GetValue().toLong(); }

bool settingOf(const QString& key) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(key, false).toBool();
}

}  // namespace

// --- Mapping tables ------------------------------------------------------------------

int TAppShareMgr::mapZoomFactorToIndex(int zoom) {
    const auto* found = std::find(std::begin(kZoomFactors), std::end(kZoomFactors), zoom);
    return found == std::end(kZoomFactors) ? 0 : int(found - std::begin(kZoomFactors));
}

int TAppShareMgr::mapZoomFactorToMetaAction(int zoom, bool all) {
    return (all ? kZoomAllFirst : kZoomFirst) + mapZoomFactorToIndex(zoom);
}

int TAppShareMgr::mapMetaActionToZoomFactor(int action) {
    // The compact row has no automatic action: 41 is 50 %.
    for (int first : {kZoomFirst, kZoomAllFirst})
        if (action > first && action <= first + 5) return kZoomFactors[action - first];
    if (action >= kZoomAllCompactFirst && action < kZoomAllCompactFirst + 5)
        return kZoomFactors[action - kZoomAllCompactFirst + 1];
    return kZoomAuto;
}

int TAppShareMgr::mapSpeedMetaActionToBandwidth(int action) {
    return action >= kSpeedFirst && action <= kSpeedLast ? kBandwidths[action - kSpeedFirst] : kDefaultBandwidth;
}

int TAppShareMgr::mapBandwidthToSpeedMetaAction(int bandwidth) {
    const auto* found = std::find(std::begin(kBandwidths), std::end(kBandwidths), bandwidth);
    return found == std::end(kBandwidths) ? kSpeedDefault : kSpeedFirst + int(found - std::begin(kBandwidths));
}

void TAppShareMgr::setZoomAllChecked(EShareZoom zoom, bool checked) {
    if (std::find(std::begin(kZoomFactors), std::end(kZoomFactors), int(zoom)) == std::end(kZoomFactors)) return;
    TMetaAction::SetChecked(mapZoomFactorToMetaAction(zoom, true), checked, false);
}

void TAppShareMgr::setZoomAll(EShareZoom zoom) {
    fZoomAll = zoom;
    setZoomAllChecked(zoom, true);
    SharingSession()->SetVariable(kShareZoomAll, QString::number(int(zoom)), currentGroupScope(), true);
}

// --- Options and actions -------------------------------------------------------------

bool TAppShareMgr::maySharePerOptions() const {
    const TSessionConfig& options = config();
    return options.CheckRoleOption(TSessionConfig::kOptionCanLaunchAppShare) ||
           (options.CheckAnyRoleOption(TSessionConfig::kOptionCanLaunchAppShare) && SharingSession()->IsFloorHolder());
}

void TAppShareMgr::connectMetaActions() {
    const TSessionConfig& options = config();
    const bool may = maySharePerOptions();
    fDesktopAllowed = may && !options.CheckFlagOption(TSessionConfig::kOptionHideSharingDesktop);
    fApplicationAllowed = may && !options.CheckFlagOption(TSessionConfig::kOptionHideSharingApp);
    fRegionAllowed = may && !options.CheckFlagOption(TSessionConfig::kOptionHideSharingRegion);
    TMetaAction::SetEnabled(kShareDesktop, fDesktopAllowed);
    TMetaAction::SetEnabled(kShareDefault, may);
    TMetaAction::SetEnabled(kShareApplication, fApplicationAllowed);
    TMetaAction::SetEnabled(kShareRegion, fRegionAllowed);
    TMetaAction::Connect(kShareDefault, SIGNAL(sigTriggered()), this, SLOT(onDefaultShare()));
    for (int action : {kShareDesktop, kShareApplication, kShareRegion})
        TMetaAction::Connect(action, SIGNAL(sigTriggered(int)), this, SLOT(onSyncedShareStart(int)));
    for (int action = kMonitorFirst; action <= kMonitorLast; ++action)
        TMetaAction::Connect(action, SIGNAL(sigTriggered(int)), this, SLOT(onMonitor(int)));
    for (int action = kDepthFirst; action <= kDepthLast; ++action)
        TMetaAction::Connect(action, SIGNAL(sigTriggered(int)), this, SLOT(onDepth(int)));
    for (int action = kSpeedFirst; action <= kSpeedLast; ++action)
        TMetaAction::Connect(action, SIGNAL(sigTriggered(int)), this, SLOT(onSpeed(int)));
}

void TAppShareMgr::restoreSettings() {
    const QVariant monitor = fSettings->GetValue(TSettings::ksShareMonitor);
    setShareScreen(monitor.isValid() ? monitor.toInt() : TScreenList::instance()->snapshot().primary);
    TMetaAction::SetChecked(mapBandwidthToSpeedMetaAction(fSettings->GetValue(TSettings::ksSpeedLimit, 0).toInt()),
                            true, false);
    const int depth = fSettings->GetValue(TSettings::ksColorDepth, 0).toInt();
    TMetaAction::SetChecked(kDepthFirst + (depth >= 0 && depth <= kDepthLast - kDepthFirst ? depth : 0), true, false);
    const std::pair<int, const char*> toggles[] = {{kFullScreen, SLOT(onFullScreenOption())},
                                                   {kTransparent, SLOT(onTransparentWindow())},
                                                   {kStopOnRestore, SLOT(onStopShareForRestore())}};
    const QString keys[] = {TSettings::ksAppShareDesktopFullScreen, TSettings::ksShareTransparentWindows,
                            TSettings::ksShareEndOnRestore};
    for (int i = 0; i < 3; ++i) {
        TMetaAction::SetChecked(toggles[i].first, fSettings->GetValue(keys[i], false).toBool(), false);
        TMetaAction::Connect(toggles[i].first, SIGNAL(sigTriggered()), this, toggles[i].second);
    }
    setMetaActionDisplay();
}

void TAppShareMgr::setUserShareUIEnabled(bool enabled) {
    if (!enabled) ++fShareUIDisabledCalls;
    fShareUIEnabled = false;
    const TSessionConfig& options = config();
    const bool allowed = options.CheckAnyRoleOption(TSessionConfig::kOptionCanLaunchAppShare) &&
                         (SharingSession()->IsFloorHolder() ||
                          options.CheckRoleOption(TSessionConfig::kOptionCanLaunchAppShare));
    if (enabled && allowed) {
        fShareUIEnabled = true;
        TMetaAction::SetEnabled(kShareDesktop, !options.CheckFlagOption(TSessionConfig::kOptionHideSharingDesktop));
        TMetaAction::SetEnabled(kShareApplication, !options.CheckFlagOption(TSessionConfig::kOptionHideSharingApp));
        TMetaAction::SetEnabled(kShareRegion, !options.CheckFlagOption(TSessionConfig::kOptionHideSharingRegion));
        TMetaAction::SetEnabled(kShareSelected, fShareSelectedEnabled);
        setRequestMenuEnabled(true);
        return;
    }
    for (int action : {int(kShareDesktop), int(kShareApplication), int(kShareRegion), int(kShareSelected)})
        TMetaAction::SetEnabled(action, false);
    setRequestMenuEnabled(false);
}

void TAppShareMgr::setRequestMenuEnabled(bool enabled) {
    for (QWidget* widget : qAsConst(fRequestMenus))
        if (widget) widget->setEnabled(enabled);
}

// --- Choosing what to share ----------------------------------------------------------

void TAppShareMgr::announceShareMode() {
    fStateScope = currentGroupScope();
    SharingSession()->AddVariable(kSharingStateVariable, QString::number(SharingLocalUserId()), fStateScope, true);
}

void TAppShareMgr::onSyncedShareStart(int action) {
    chooseShareMode(action == kShareRegion        ? TAppShare::kModeRegion
                    : action == kShareApplication ? TAppShare::kModeApplication
                                                  : TAppShare::kModeDesktop);
    announceShareMode();
}

void TAppShareMgr::onSyncedShare(TAppShare::EShareMode mode) {
    chooseShareMode(mode);
    announceShareMode();
}

void TAppShareMgr::onDefaultShare() { onSyncedShareStart(TMetaAction::GetData(kShareDefault).toInt()); }

void TAppShareMgr::onShare(int mode) {
    switch (mode) {
    case TAppShare::kModeDesktop: onDesktopShare(); break;
    case TAppShare::kModeApplication: onApplicationShare(); break;
    case TAppShare::kModeRegion: onRegionShare(); break;
    default: break;
    }
}

void TAppShareMgr::onDesktopShare() {
    chooseShareMode(TAppShare::kModeDesktop);
    fRequesterId = -1;
    fSharerId = SharingLocalUserId();
    emit sigShareUISetup(fShareMode);
}

void TAppShareMgr::onApplicationShare() {
    chooseShareMode(TAppShare::kModeApplication);
    fRequesterId = -1;
    fSharerId = SharingLocalUserId();
    emit sigShareUISetup(fShareMode);
}

void TAppShareMgr::onRegionShare() {
    chooseShareMode(TAppShare::kModeRegion);
    fRequesterId = -1;
    fSharerId = SharingLocalUserId();
    emit sigShareUISetup(fShareMode);
}

// --- The variables -------------------------------------------------------------------

bool TAppShareMgr::isSharingActive(TSessionScope scope) const {
    const QString value = SharingSession()->GetVariable(kSharingStateVariable, scope).GetValue();
    return !value.isEmpty() && value.toLong() != -1;
}

void TAppShareMgr::OnRegisteredVariableSet(TSessionVariable const& var) {
    if (var.GetName().isEmpty() || var.GetScope().GetGroupID() != SharingSession()->fGroupMgr->fCurrentGroupID)
        return;
    if (var.GetName() == kSharingStateVariable) {
        const long sharer = numberOf(var);
        if (sharer != -1) {
            TMetaAction::SetEnabled(kShareApplication, false);
            TMetaAction::SetEnabled(kShareRegion, false);
            setUserShareUIEnabled(false);
        }
        // The local user's own announcement came back: the host sets up.
        if (sharer == SharingLocalUserId()) onShare(fShareMode);
    } else if (var.GetName() == kShareZoomAll) {
        setZoomAllChecked(EShareZoom(numberOf(var)), true);
    } else if (var.GetName() == kSharingPendingRequest) {
        setUserShareUIEnabled(false);
    }
}

void TAppShareMgr::OnRegisteredVariableRemoved(TSessionVariable const& var) {
    if (var.GetName() == kSharingStateVariable) {
        TMetaAction::SetEnabled(kShareSelected, true);
        TMetaAction::SetEnabled(kShareApplication, fApplicationAllowed);
        TMetaAction::SetEnabled(kShareRegion, fRegionAllowed);
        setUserShareUIEnabled(true);
    } else if (var.GetName() == kSharingPendingRequest) {
        setUserShareUIEnabled(true);
    }
}

// --- Settings ------------------------------------------------------------------------

void TAppShareMgr::onMonitor(int action) { fSettings->SetValue(TSettings::ksShareMonitor, action - kMonitorFirst); }

void TAppShareMgr::onDepth(int action) { fSettings->SetValue(TSettings::ksColorDepth, action - kDepthFirst); }

void TAppShareMgr::onSpeed(int action) {
    fSettings->SetValue(TSettings::ksSpeedLimit, mapSpeedMetaActionToBandwidth(action));
}

void TAppShareMgr::onFullScreenOption() {
    fSettings->SetValue(TSettings::ksAppShareDesktopFullScreen, TMetaAction::GetChecked(kFullScreen));
}

void TAppShareMgr::onTransparentWindow() {
    fSettings->SetValue(TSettings::ksShareTransparentWindows, TMetaAction::GetChecked(kTransparent));
}

void TAppShareMgr::onStopShareForRestore() {
    fSettings->SetValue(TSettings::ksShareEndOnRestore, TMetaAction::GetChecked(kStopOnRestore));
}

bool TAppShareMgr::transparentWindowShare() const { return settingOf(TSettings::ksShareTransparentWindows); }

bool TAppShareMgr::stopShareOnRestore() const { return settingOf(TSettings::ksShareEndOnRestore); }

bool TAppShareMgr::floorholderControlOption() const { return settingOf(TSettings::ksAllowFloorHolderToControl); }

bool TAppShareMgr::throttlingAllowed() const { return config().fShareThrottling != kNoThrottling; }

void TAppShareMgr::setShareScreen(int index) {
    if (index >= TScreenList::instance()->snapshot().count()) index = 0;
    fSettings->SetValue(TSettings::ksShareMonitor, QString::number(index));
    for (int action = kMonitorFirst; action <= kMonitorLast; ++action)
        TMetaAction::SetChecked(action, action - kMonitorFirst == index, false);
}

void TAppShareMgr::setMetaActionDisplay() {
    const int primary = TScreenList::instance()->snapshot().primary;
    for (int action = kMonitorFirst; action <= kMonitorLast; ++action) {
        const QString text = action - kMonitorFirst == primary ? tr("Share Display %1 (Primary)") : tr("Share Display %1");
        TMetaAction::SetDefaultDisplayName(action, text.arg(action - kMonitorFirst + 1), TMetaAction::TInfo::EDisplayType(0));
    }
}

// --- The share-request menu ----------------------------------------------------------

bool TAppShareMgr::share_request_menu_callback(TSessionUser* first, TSessionUser* second) {
    return first->GetName().toLower() < second->GetName().toLower();
}

void TAppShareMgr::onUserRequestMenu() {
    if (auto* menu = qobject_cast<QMenu*>(sender())) populateUserShareRequestMenu(menu);
}

void TAppShareMgr::populateUserShareRequestMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) fUserMapper.removeMappings(action);
    menu->clear();
    TSessionMgr* session = SharingSession();
    QList<TSessionUser> users;
    session->fGroupMgr->At(-3).GetUsers(users, TSessionGroup::kUserTypeAll);
    std::sort(users.begin(), users.end(),
              [](TSessionUser& a, TSessionUser& b) { return share_request_menu_callback(&a, &b); });
    const bool enabled = !isSharingActive(currentGroupScope()) &&
                         (session->IsFloorHolder() || config().CheckRoleOption(TSessionConfig::kOptionCanLaunchAppShare));
    for (const TSessionUser& user : qAsConst(users)) {
        if (user.GetID() == SharingLocalUserId() || user.IsFloorExcluded() || user.IsBridgeOnly()) continue;
        QAction* action = menu->addAction(user.GetName());
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, &fUserMapper, qOverload<>(&QSignalMapper::map));
        fUserMapper.setMapping(action, int(user.GetFCID()));
    }
}

// --- Regions -------------------------------------------------------------------------

void TAppShareMgr::onWorkAreaResized(int) {
    fDesktopRegion = QRegion();
    fAvailableRegion = QRegion();
    const TScreenList::TScreens screens = TScreenList::instance()->snapshot();
    for (int i = 0; i < screens.count(); ++i) {
        fDesktopRegion += screens.geometry(i);
        fAvailableRegion += screens.availableGeometry(i);
    }
}

QRegion TAppShareMgr::desktopRegion() {
    if (fDesktopRegion.isEmpty()) onWorkAreaResized(0);
    return fDesktopRegion;
}

QRegion TAppShareMgr::availableDesktopRegion() {
    if (fAvailableRegion.isEmpty()) onWorkAreaResized(0);
    return fAvailableRegion;
}
