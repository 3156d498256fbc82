// Panel, layout and sizing actions (ids 296 to 354; 309 has no row).

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

const TRow kRows[] = {
    {296, "ShowAttendees", QT_TRANSLATE_NOOP("TMetaAction", "Show Attendee &List"), nullptr, C},
    {297, "ShowFeedback", QT_TRANSLATE_NOOP("TMetaAction", "Show F&eedback"), nullptr, C},
    {298, "ShowChat", QT_TRANSLATE_NOOP("TMetaAction", "Show C&hat"), nullptr, C},
    {299, "AttendeeUndockAll", QT_TRANSLATE_NOOP("TMetaAction", "U&ndock for All"), nullptr, D},
    {300, "kAct_AttendeeDockAll", QT_TRANSLATE_NOOP("TMetaAction", "D&ock for All"), nullptr, D},
    {301, "kAct_AttendeeExpandAll", QT_TRANSLATE_NOOP("TMetaAction", "&Expand for All"), nullptr,
     D},
    {302, "kAct_AttendeeCollapseAll", QT_TRANSLATE_NOOP("TMetaAction", "Colla&pse for All"),
     nullptr, D},
    {303, "ChatUndockAll", QT_TRANSLATE_NOOP("TMetaAction", "U&ndock for All"), nullptr, D},
    {304, "kAct_ChatDockAll", QT_TRANSLATE_NOOP("TMetaAction", "D&ock for All"), nullptr, D},
    {305, "kAct_ChatExpandAll", QT_TRANSLATE_NOOP("TMetaAction", "&Expand for All"), nullptr, D},
    {306, "kAct_ChatCollapseAll", QT_TRANSLATE_NOOP("TMetaAction", "Colla&pse for All"), nullptr,
     D},
    {307, "kAct_FeedbackExpandAll", QT_TRANSLATE_NOOP("TMetaAction", "&Expand for All"), nullptr,
     D},
    {308, "kAct_FeedbackCollapseAll", QT_TRANSLATE_NOOP("TMetaAction", "Colla&pse for All"),
     nullptr, D},

    {310, "kAct_UserLeaveGroup", QT_TRANSLATE_NOOP("TMetaAction", "Exit Group"), nullptr, 0, kNoKey,
     kNoOwner, Run(Res::eRes_btn_breakout_exit_on, 4)},
    {311, "kAct_ShareStop", QT_TRANSLATE_NOOP("TMetaAction", "Stop Share"), nullptr, 0, kNoKey,
     kNoOwner, Run(Res::eRes_btn_appshare_stop_on, 1)},
    {312, "kAct_ShareStart", QT_TRANSLATE_NOOP("TMetaAction", "Start Share"), nullptr, 0, kNoKey,
     kNoOwner, Run(Res::eRes_btn_appshare_play_on, 1)},
    {313, "kAct_PauseResume", QT_TRANSLATE_NOOP("TMetaAction", "Pause Share"), nullptr, C, kNoKey,
     kNoOwner, Run(Res::eRes_btn_appshare_pause_on, 1), Run(Res::eRes_btn_appshare_play_on, 1)},
    {314, "kAct_AnnotateStart", QT_TRANSLATE_NOOP("TMetaAction", "Annotation"), nullptr, C, kNoKey,
     kNoOwner, Run(Res::eRes_btn_markup_tools_on, 1), Run(Res::eRes_btn_markup_tools_on, 1)},
    {315, "kAct_LivePauseResume", QT_TRANSLATE_NOOP("TMetaAction", "Pause Live Stream"), nullptr, C,
     kNoKey, kNoOwner, Run(Res::eRes_btn_appshare_pause_on, 1),
     Run(Res::eRes_btn_appshare_play_on, 1)},
    {316, "kAct_LiveFeedVidDlg", QT_TRANSLATE_NOOP("TMetaAction", "Video Settings"), nullptr, C,
     kNoKey, kNoOwner, Run(Res::eRes_btn_livestreamvideo_settings, 1)},

    {317, "kAct_FloatMyControls", QT_TRANSLATE_NOOP("TMetaAction", "Float My Controls"), nullptr,
     C},
    {318, "kAct_FloatTextChat", QT_TRANSLATE_NOOP("TMetaAction", "Float Chat"), nullptr, C},
    {319, "kAct_FloatDockFeedback", QT_TRANSLATE_NOOP("TMetaAction", "Float Feedback"), nullptr, C},
    {320, "kAct_FloatDockAttendee", QT_TRANSLATE_NOOP("TMetaAction", "Float Attendees"), nullptr,
     C},
    {321, "kAct_FloatDockCaptioning", QT_TRANSLATE_NOOP("TMetaAction", "Float Captioning Entry"),
     nullptr, C},
    {322, "kAct_FloatDockTextChatAll", QT_TRANSLATE_NOOP("TMetaAction", "Float Chat for All")},
    {323, "kAct_FloatDockFeedbackAll", QT_TRANSLATE_NOOP("TMetaAction", "Float Feedback for All")},
    {324, "kAct_FloatDockAttendeeAll", QT_TRANSLATE_NOOP("TMetaAction", "Float Attendees for All")},
    {325, "kAct_RestoreLayout", QT_TRANSLATE_NOOP("TMetaAction", "Restore Layout")},
    {326, "kAct_ClearSelectedStatus", QT_TRANSLATE_NOOP("TMetaAction", "Clear Selected Status"),
     nullptr, D},
    {327, "kAct_ClearAllStatus", QT_TRANSLATE_NOOP("TMetaAction", "Clear Status for All")},
    {328, "kAct_AttendeeSortFirstName", QT_TRANSLATE_NOOP("TMetaAction", "Sort by First Name"),
     "AttendeeSortGroup", C | K},
    {329, "kAct_AttendeeSortLastName", QT_TRANSLATE_NOOP("TMetaAction", "Sort by Last Name"),
     "AttendeeSortGroup", C},
    {330, "rcClearStatus", QT_TRANSLATE_NOOP("TMetaAction", "Clear Status")},
    {331, "kAct_Audio_ToggleMute", QT_TRANSLATE_NOOP("TMetaAction", "Mute"), nullptr, C | D},
    {332, "kAct_Audio_ToggleHold", QT_TRANSLATE_NOOP("TMetaAction", "Put on Hold"), nullptr, C | D},
    {333, "kAct_Audio_HangUp", QT_TRANSLATE_NOOP("TMetaAction", "Hangup"), nullptr, D},
    {334, "kAct_rcAudio_DialOut", QT_TRANSLATE_NOOP("TMetaAction", "Call..."), nullptr, D},
    {335, "kAct_rcAudio_CancelDialOut", QT_TRANSLATE_NOOP("TMetaAction", "Cancel Call"), nullptr,
     H},
    {336, "kAct_rcAudio_Rename", QT_TRANSLATE_NOOP("TMetaAction", "Rename"), nullptr, H},
    {337, "kAct_SelectedBusinessCard", QT_TRANSLATE_NOOP("TMetaAction", "View Business Card"),
     nullptr, D},

    {338, "kAct_VideoMatrixAutoSize", QT_TRANSLATE_NOOP("TMetaAction", "Automatic"),
     "videoMatrixSizing", C | K},
    {339, "kAct_VideoMatrixSmallSize", QT_TRANSLATE_NOOP("TMetaAction", "176x144"),
     "videoMatrixSizing", C},
    {340, "kAct_VideoMatrixMediumSize", QT_TRANSLATE_NOOP("TMetaAction", "352x288"),
     "videoMatrixSizing", C},
    {341, "kAct_VideoMatrixLargeSize", QT_TRANSLATE_NOOP("TMetaAction", "640x480"),
     "videoMatrixSizing", C},
    // Commands gathered under a group name only to be enabled together.
    {342, "kAct_VideoMatrixAutoSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "Automatic"),
     "videoMatrixSizingAll", kNotCheckable},
    {343, "kAct_VideoMatrixSmallSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "176x144"),
     "videoMatrixSizingAll", kNotCheckable},
    {344, "kAct_VideoMatrixMediumSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "352x288"),
     "videoMatrixSizingAll", kNotCheckable},
    {345, "kAct_VideoMatrixLargeSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "640x480"),
     "videoMatrixSizingAll", kNotCheckable},
    {346, "kAct_FloorholderSmallSize", QT_TRANSLATE_NOOP("TMetaAction", "176x144"),
     "floorholderSizing", C},
    {347, "kAct_FloorholderMediumSize", QT_TRANSLATE_NOOP("TMetaAction", "352x288"),
     "floorholderSizing", C},
    {348, "kAct_FloorholderLargeSize", QT_TRANSLATE_NOOP("TMetaAction", "640x480"),
     "floorholderSizing", C},
    {349, "kAct_FloorholderSmallSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "176x144"),
     "floorholderSizingAll", kNotCheckable},
    {350, "kAct_FloorholderMediumSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "352x288"),
     "floorholderSizingAll", kNotCheckable},
    {351, "kAct_FloorholderLargeSizeAll", QT_TRANSLATE_NOOP("TMetaAction", "640x480"),
     "floorholderSizingAll", kNotCheckable},
    {352, "kAct_IdentifySelf", QT_TRANSLATE_NOOP("TMetaAction", "Identify Self"), "IdentifySelf",
     C},
    {353, "kAct_CallMe", QT_TRANSLATE_NOOP("TMetaAction", "Call Me"), nullptr, C},
    // The trailing blank belongs to the text.
    {354, "kAct_RestoreClient", QT_TRANSLATE_NOOP("TMetaAction", "Float ")},
};

constexpr auto kChecked = Info::kDisplay_Checked;

// Each a text while on, kept as written: texts are translation keys.
const TText kTexts[] = {
    {313, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Resume Share")},
    {314, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Stop Annotation")},
    {315, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Resume Live Stream")},
    {317, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Dock My COntrols")},
    {318, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Dock Chat")},
    {319, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Dock Feedback")},
    {320, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Dock Attendees")},
    {321, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Dock Captioning Entry")},
    {331, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Unmute")},
    {332, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Take off Hold")},
    {353, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Hang Up")},
};

}  // namespace

const TFamily& PanelLayoutFamily() {
    static const TFamily family{Span(kRows), Span(kTexts), {}, {}};
    return family;
}

}  // namespace MetaActionCatalogue
