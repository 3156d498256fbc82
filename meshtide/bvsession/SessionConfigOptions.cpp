#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/FileUtils.h"

namespace {

const QColor kBlack(0, 0, 0, 255);
const QColor kWhite(255, 255, 255, 255);

}  // namespace

// Built when the library loads; the elements are released in reverse order at exit.
const TSessionConfig::TOptionInfo TSessionConfig::fgOptionInfo[TSessionConfig::kOptionInfoCount] = {
    {TSessionConfig::kOptionSplashCopyrightTextColor, QStringLiteral("SplashCopyrightTextColor"), TSessionConfig::kOptionColor, kWhite},
    {TSessionConfig::kOptionCanSendVideo, QStringLiteral("CanSendVideo"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanSendAudio, QStringLiteral("CanSendAudio"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPresenterDisplay, QStringLiteral("PresenterDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionPresenterMinDisplay, QStringLiteral("PresenterMinDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionCanUndockPresenter, QStringLiteral("CanUndockPresenter"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionDefaultPIP, QStringLiteral("DefaultPIP"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAttendeesDisplay, QStringLiteral("AttendeesDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionAttendeesMinDisplay, QStringLiteral("AttendeesMinDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionCanUndockAttendees, QStringLiteral("CanUndockAttendees"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionShowAttendeeHandraise, QStringLiteral("ShowAttendeeHandraise"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionShowAttendeeFeedback, QStringLiteral("ShowAttendeeFeedback"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionShowAttendeeParticipationMeter, QStringLiteral("ShowAttendeeParticipationMeter"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionDisplayAttendeeAudio, QStringLiteral("DisplayAttendeeAudio"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionDisplayAttendeeVideo, QStringLiteral("DisplayAttendeeVideo"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanVoradav, QStringLiteral("CanVoradav"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPromptSaveAttendees, QStringLiteral("PromptSaveAttendees"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPlayAlertAttendeeJoin, QStringLiteral("PlayAlertAttendeeJoin"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPlayAlertAttendeeLeave, QStringLiteral("PlayAlertAttendeeLeave"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPlayAlertAttendeeHandRaise, QStringLiteral("PlayAlertAttendeeHandRaise"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionDisplayAttendeeList, QStringLiteral("DisplayAttendeeList"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionDisplayAttendeeListMin, QStringLiteral("DisplayAttendeeListMin"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionSeparateFloorHolder, QStringLiteral("SeparateFloorHolder"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionSeparateFloorHolderMin, QStringLiteral("SeparateFloorHolderMin"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowVoipOnPPC, QStringLiteral("AllowVoipOnPPC"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionFeedbackDisplay, QStringLiteral("FeedbackDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionFeedbackMinDisplay, QStringLiteral("FeedbackMinDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionTextChatDisplay, QStringLiteral("TextChatDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionTextChatMinDisplay, QStringLiteral("TextChatMinDisplay"), TSessionConfig::kOptionWindowState, kBlack},
    {TSessionConfig::kOptionPromptSaveTextChat, QStringLiteral("PromptSaveTextChat"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanUndockTextChat, QStringLiteral("CanUndockTextChat"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanTextLeader, QStringLiteral("CanTextLeader"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanTextAssts, QStringLiteral("CanTextAssts"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanTextFloorholder, QStringLiteral("CanTextFloorholder"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanTextParticipants, QStringLiteral("CanTextParticipants"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanTextEveryone, QStringLiteral("CanTextEveryone"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanSaveTextChat, QStringLiteral("CanSaveTextChat"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPlayAlertTextChat, QStringLiteral("PlayAlertTextChat"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowEmoticons, QStringLiteral("AllowEmoticons"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionContentDisplay, QStringLiteral("ContentDisplay"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowTabClosing, QStringLiteral("AllowTabClosing"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowTabFreeMovement, QStringLiteral("AllowTabFreeMovement"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowPNG, QStringLiteral("AllowPNG"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionCanLaunchAppShare, QStringLiteral("CanLaunchAppShare"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowFloorholderTakeControl, QStringLiteral("AllowFloorholderTakeControl"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionHideDesktopWallpaper, QStringLiteral("HideDesktopWallpaper"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionStopAppshareOnFloorPass, QStringLiteral("StopAppshareOnFloorPass"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionAutomaticallyAllowRD, QStringLiteral("AutomaticallyAllowRD"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionCanLaunchSlatewell, QStringLiteral("CanLaunchSlatewell"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowSlatewellFreeMovement, QStringLiteral("AllowSlatewellFreeMovement"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionCanSaveSlatewell, QStringLiteral("CanSaveSlatewell"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanPrintSlatewell, QStringLiteral("CanPrintSlatewell"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanLaunchQnA, QStringLiteral("CanLaunchQnA"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanLaunchQuenmar, QStringLiteral("CanLaunchQuenmar"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAllowQuenmarFreeMovement, QStringLiteral("AllowQuenmarFreeMovement"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionBrowserDelay, QStringLiteral("BrowserDelay"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionCanLaunchAudioVideo, QStringLiteral("CanLaunchAudioVideo"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanSendInvite, QStringLiteral("CanSendInvite"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanViewScores, QStringLiteral("CanViewScores"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanBreakOutGroups, QStringLiteral("CanBreakOutGroups"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanAddAgendaItem, QStringLiteral("CanAddAgendaItem"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanDismissAllAttendees, QStringLiteral("CanDismissAllAttendees"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionPromptDismissAttendees, QStringLiteral("PromptDismissAttendees"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanFileTransfer, QStringLiteral("CanFileTransfer"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanMakeRecording, QStringLiteral("CanMakeRecording"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanUploadRecording, QStringLiteral("CanUploadRecording"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionStartRecordingOnJoin, QStringLiteral("StartRecordingOnJoin"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionLanguageFile, QStringLiteral("LanguageFile"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionPluginJoinGraphic, QStringLiteral("PluginJoinGraphic"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionPluginPrefsGraphic, QStringLiteral("PluginPrefsGraphic"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionShareVideoOnJoin, QStringLiteral("ShareVideoOnJoin"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRestrictedCanTextLeader, QStringLiteral("RestrictedCanTextLeader"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRestrictedCanTextAssts, QStringLiteral("RestrictedCanTextAssts"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRestrictedCanTextFloorholder, QStringLiteral("RestrictedCanTextFloorholder"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRestrictedCanTextParticipants, QStringLiteral("RestrictedCanTextParticipants"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRestrictedCanTextEveryone, QStringLiteral("RestrictedCanTextEveryone"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanShareVideo, QStringLiteral("CanShareVideo"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionDisableUDP, QStringLiteral("DisableUDP"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionDefaultChannelChunkSize, QStringLiteral("DefaultChannelChunkSize"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionZididAvivi, QStringLiteral("ZididAvivi"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionCanViewBusinessCard, QStringLiteral("CanViewBusinessCard"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionLanguageName, QStringLiteral("LanguageName"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionHideVideo, QStringLiteral("HideVideo"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideAudio, QStringLiteral("HideAudio"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideHandRaise, QStringLiteral("HideHandRaise"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideTakeFloor, QStringLiteral("HideTakeFloor"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideTakeFloorMyControls, QStringLiteral("HideTakeFloorMyControls"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideSharing, QStringLiteral("HideSharing"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideSharingDesktop, QStringLiteral("HideSharingDesktop"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideSharingRegion, QStringLiteral("HideSharingRegion"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideSharingApp, QStringLiteral("HideSharingApp"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideSlatewell, QStringLiteral("HideSlatewell"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideQuenmar, QStringLiteral("HideQuenmar"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHidePolling, QStringLiteral("HidePolling"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideMediaLink, QStringLiteral("HideMediaLink"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideRecording, QStringLiteral("HideRecording"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionHideFullScreen, QStringLiteral("HideFullScreen"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionTimeout, QStringLiteral("Timeout"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionDisplayVoradavPrompt, QStringLiteral("DisplayVoradavPrompt"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRaiseDelay, QStringLiteral("RaiseDelay"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAutoRecordStart, QStringLiteral("AutoRecordStart"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAutoRecordStop, QStringLiteral("AutoRecordStop"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionPausedNotifyInterval, QStringLiteral("PausedNotifyInterval"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFixedAudioDelay, QStringLiteral("FixedAudioDelay"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFixedAudioVolume, QStringLiteral("FixedAudioVolume"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvMaxWidth, QStringLiteral("FlvMaxWidth"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvMaxHeight, QStringLiteral("FlvMaxHeight"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvKeyFrequency, QStringLiteral("FlvKeyFrequency"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionJpgDampTime, QStringLiteral("JpgDampTime"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvQd, QStringLiteral("flv-qd"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvMaxSize, QStringLiteral("FlvMaxSize"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFlvCursor, QStringLiteral("FlvCursor"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionDisableBandwidthMonitor, QStringLiteral("DisableBandwidthMonitor"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionPassFloorStyle, QStringLiteral("PassFloorStyle"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAllowClosedCaptioning, QStringLiteral("AllowClosedCaptioning"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionShowClosedCaptioning, QStringLiteral("ShowClosedCaptioning"), TSessionConfig::kOptionFlag, kBlack},
    {TSessionConfig::kOptionCaptionStreamName, QStringLiteral("CaptionStreamName"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAllowAttendeeFloat, QStringLiteral("AllowAttendeeFloat"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionRollInAdjust, QStringLiteral("RollInAdjust"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionDisplayUserPictures, QStringLiteral("DisplayUserPictures"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionUserLineTransparency, QStringLiteral("UserLineTransparency"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAlwaysShowUserLine, QStringLiteral("AlwaysShowUserLine"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionAlwaysShowUserLineMatrix, QStringLiteral("AlwaysShowUserLineMatrix"), TSessionConfig::kOptionRole, kBlack},
    {TSessionConfig::kOptionTabDefaultVideoSize, QStringLiteral("TabDefaultVideoSize"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionMaxTabAutofitSize, QStringLiteral("MaxTabAutofitSize"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFloorholderVideoSize, QStringLiteral("FloorholderVideoSize"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAttendeeVideoMinSizeSeparate, QStringLiteral("AttendeeVideoMinSizeSeparate"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionAttendeeVideoMinSizeNonSeparate, QStringLiteral("AttendeeVideoMinSizeNonSeparate"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionFullScreenTipDelay, QStringLiteral("FullScreenTipDelay"), TSessionConfig::kOptionValue, kBlack},
    {TSessionConfig::kOptionEnd, QString(), TSessionConfig::kOptionValue, kBlack},
};

QString TSessionConfig::GetOption(EOptions id) const {
    return (id < 0 || id >= fOptions.size()) ? QString() : fOptions.at(id);
}

void TSessionConfig::SetOption(EOptions id, const QString& value) {
    if (id < 0 || id >= kOptionEnd) return;
    if (fOptions.size() < kOptionEnd) fOptions.resize(kOptionEnd);
    fOptions[id] = value;
}

long TSessionConfig::OptionNumber(EOptions id) const {
    bool ok = false;
    const long number = GetOption(id).toLong(&ok, 10);
    return ok ? number : 0;
}

bool TSessionConfig::CheckFlagOption(EOptions id) const { return OptionNumber(id) != 0; }

bool TSessionConfig::CheckAnyRoleOption(EOptions id) const { return OptionNumber(id) != 0; }

bool TSessionConfig::CheckRoleOption(EOptions id) const { return CheckOptionAsRole(id, fRole); }

bool TSessionConfig::CheckOptionAsRole(EOptions id, ERoles roles) const {
    return (OptionNumber(id) & roles) != 0;
}

QColor TSessionConfig::GetColorOption(EOptions id) const {
    QColor color;
    const QString text = GetOption(id);
    if (!text.isEmpty()) color.setNamedColor(text);
    if (color.isValid()) return color;
    const TOptionInfo* info = fgOptionInfo;
    while (info->id != id && info->id != kOptionEnd) ++info;
    return info->defaultColor;
}

int TSessionConfig::GetInitialWindowStateOption(EOptions id) const {
    const QString text = GetOption(id);
    if (text.size() == 3) {
        int position;
        switch (fRole) {
        case kRoleLeader: position = 0; break;
        case kRoleAssistant: position = 1; break;
        case kRoleParticipant: position = 2; break;
        default: return 0;
        }
        const QChar state = text.at(position);
        return (state >= QLatin1Char('1') && state <= QLatin1Char('5')) ? state.unicode() - '0' : 0;
    }
    if (id != kOptionDisplayAttendeeList || !fSessionMgr) return 0;
    // Servers from this version on send the attendee list's state themselves.
    static const TFileVersion kAttendeeListVersion(10, 3, 0, 2252);
    if (fSessionMgr->CheckServerVersion(kAttendeeListVersion)) return 0;
    return CheckRoleOption(id) ? 3 : 0;
}

bool TSessionConfig::IsLiteNoFullScreen() const { return CheckFlagOption(kOptionHideFullScreen); }

bool TSessionConfig::IsLiteNoRecording() const {
    return !CheckRoleOption(kOptionCanMakeRecording) && CheckFlagOption(kOptionHideRecording);
}

bool TSessionConfig::IsLiteNoMediaLink() const {
    return !CheckRoleOption(kOptionCanLaunchAudioVideo) && CheckFlagOption(kOptionHideMediaLink);
}

bool TSessionConfig::IsLiteNoQuenmar() const {
    return !CheckRoleOption(kOptionCanLaunchQuenmar) && CheckFlagOption(kOptionHideQuenmar);
}

bool TSessionConfig::IsLiteNoPolling() const {
    return !CheckRoleOption(kOptionCanLaunchQnA) && CheckFlagOption(kOptionHidePolling);
}

bool TSessionConfig::IsLiteNoSlatewell() const {
    return !CheckRoleOption(kOptionCanLaunchSlatewell) && CheckFlagOption(kOptionHideSlatewell);
}

bool TSessionConfig::IsLiteNoSharing() const {
    return !CheckRoleOption(kOptionCanLaunchAppShare) && CheckFlagOption(kOptionHideSharing);
}

bool TSessionConfig::IsLiteNoTakeFloor() const { return CheckFlagOption(kOptionHideTakeFloor); }

bool TSessionConfig::IsLiteNoHandRaise() const { return CheckFlagOption(kOptionHideHandRaise); }

bool TSessionConfig::IsLiteNoVideo() const {
    return !IsVideoSession() && CheckFlagOption(kOptionHideVideo);
}

bool TSessionConfig::IsLiteNoAudio() const {
    return !IsAudioSession() && fBridgeID.isEmpty() && CheckFlagOption(kOptionHideAudio);
}
