// Attendee commands (ids 86 to 126): on the selected or on all attendees,
// and the "rc" set of the attendee list's context menu.

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

const TRow kRows[] = {
    {86, "DialOut", QT_TRANSLATE_NOOP("TMetaAction", "&Call..."), nullptr, D},
    {87, "RenameSelected", QT_TRANSLATE_NOOP("TMetaAction", "R&ename Selected"), nullptr, H},
    {88, "IdentifySelected", QT_TRANSLATE_NOOP("TMetaAction", "&Identify Selected")},
    {89, "MuteSelected", QT_TRANSLATE_NOOP("TMetaAction", "&Mute Selected"), nullptr, D},
    {90, "MuteAll", QT_TRANSLATE_NOOP("TMetaAction", "Mute &All Participants"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+M")},
    {91, "UnmuteSelected", QT_TRANSLATE_NOOP("TMetaAction", "&Unmute Selected"), nullptr, D},
    {92, "UnmuteAll", QT_TRANSLATE_NOOP("TMetaAction", "Unmute A&ll Participants"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+U")},
    {93, "HoldSelected", QT_TRANSLATE_NOOP("TMetaAction", "Put Selected On &Hold"), nullptr, D},
    {94, "HoldAll", QT_TRANSLATE_NOOP("TMetaAction", "Put All &Participants On Hold"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+O")},
    {95, "UnholdSelected", QT_TRANSLATE_NOOP("TMetaAction", "Take Selected &Off Hold"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+F")},
    {96, "UnholdAll", QT_TRANSLATE_NOOP("TMetaAction", "Take All Pa&rticipants Off Hold"), nullptr,
     D},
    {97, "VoiceLevelUp", QT_TRANSLATE_NOOP("TMetaAction", "Voice Level Up"), nullptr, D},
    {98, "VoiceLevelDown", QT_TRANSLATE_NOOP("TMetaAction", "Voice Level Down"), nullptr, D},
    {99, "HangUpSelected", QT_TRANSLATE_NOOP("TMetaAction", "Ha&ng Up Selected"), nullptr, D},
    {100, "HangUpAll", QT_TRANSLATE_NOOP("TMetaAction", "Hang Up All Par&ticipants"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+G")},
    {101, "DismissSelected", QT_TRANSLATE_NOOP("TMetaAction", "Dismiss &Selected"), nullptr, D,
     KeyText("Ctrl+Alt+Shift+D")},
    {102, "DismissAll", QT_TRANSLATE_NOOP("TMetaAction", "Dismiss &All Participants")},
    {103, "ShareSelected", QT_TRANSLATE_NOOP("TMetaAction", "Request &Share"), nullptr, D},
    {104, "VoradavSelected", QT_TRANSLATE_NOOP("TMetaAction", "Request &Voradav"), nullptr, D},
    {105, "MuteVideoSelected", QT_TRANSLATE_NOOP("TMetaAction", "H&ide Selected Video"), nullptr,
     D},
    {106, "MuteVideoAll", QT_TRANSLATE_NOOP("TMetaAction", "&Hide All Video"), nullptr, 0,
     KeyText("Ctrl+Alt+Shift+V")},
    {107, "UnmuteVideoSelected", QT_TRANSLATE_NOOP("TMetaAction", "Sh&ow Selected Video"), nullptr,
     D},
    {108, "UnmuteVideoAll", QT_TRANSLATE_NOOP("TMetaAction", "&Show All Video"), nullptr, 0,
     KeyText("Ctrl+Alt+Shift+I")},
    {109, "kAct_FloatSelected", QT_TRANSLATE_NOOP("TMetaAction", "Float User")},
    {110, "rcShowCard", QT_TRANSLATE_NOOP("TMetaAction", "Show Business Card")},
    {111, "rcPrivateChat", QT_TRANSLATE_NOOP("TMetaAction", "Start Private Chat"), nullptr, C},
    {112, "rcGiveFloor", QT_TRANSLATE_NOOP("TMetaAction", "Give Floor")},
    {113, "rcLowerHand", QT_TRANSLATE_NOOP("TMetaAction", "Lower Hand")},
    {114, "rcMuteUser", QT_TRANSLATE_NOOP("TMetaAction", "Mute Microphone"), nullptr, C},
    {115, "EnableAlluserSpkrs", QT_TRANSLATE_NOOP("TMetaAction", "Turn On All Speakers")},
    {116, "DisableAlluserSpkrs", QT_TRANSLATE_NOOP("TMetaAction", "Turn Off All Speakers")},
    {117, "rcEnableuserSpkrs", QT_TRANSLATE_NOOP("TMetaAction", "Turn Speakers Off"), nullptr,
     C | D},
    {118, "DisableSelectedSpeakers", QT_TRANSLATE_NOOP("TMetaAction", "Turn Off Selected Speakers"),
     nullptr, D},
    {119, "EnableSelectedSpeakers", QT_TRANSLATE_NOOP("TMetaAction", "Turn On Selected Speakers"),
     nullptr, D},
    {120, "rcVoradavSelected", QT_TRANSLATE_NOOP("TMetaAction", "Request Voradav"), nullptr, D},
    {121, "rcShareSelected", QT_TRANSLATE_NOOP("TMetaAction", "Request Share"), nullptr, D},
    {122, "rcDismissSelected", QT_TRANSLATE_NOOP("TMetaAction", "Dismiss")},
    {123, "rcBridgeIdentify", QT_TRANSLATE_NOOP("TMetaAction", "Identify")},
    {124, "rcCCEnable", QT_TRANSLATE_NOOP("TMetaAction", "Enable Caption Entry"), nullptr, C | D},
    {125, "rcCCSetDefault", QT_TRANSLATE_NOOP("TMetaAction", "Set as Default Captioner"), nullptr,
     C | D},
    {126, "FloatUser", QT_TRANSLATE_NOOP("TMetaAction", "Float")},
};

constexpr auto kNormal = Info::kDisplay_Normal;
constexpr auto kChecked = Info::kDisplay_Checked;

const TText kTexts[] = {
    {89, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction", "Mute Microphone for Selected")},
    {101, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Dismiss Selected")},
    {103, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Share Selected")},
    {103, TText::kToolTip, Info::kDisplay_Disabled,
     QT_TRANSLATE_NOOP("TMetaAction", "Share Selected")},
    {105, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Hide Video of Selected")},
    {111, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Stop Private Chat")},
    {114, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Unmute Microphone")},
    {117, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Turn Speakers On")},
    {124, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Disable Caption Entry")},
    {125, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Default Captioner")},
};

}  // namespace

const TFamily& AttendeeFamily() {
    static const TFamily family{Span(kRows), Span(kTexts), {}, {}};
    return family;
}

}  // namespace MetaActionCatalogue
