// Status, audio, video, floor and feedback actions (ids 56 to 85).

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"
#include "meshtide/bvutils/System.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

// "FeebackChartType" and "FeedbackWidthraw" are spelled as callers compare them.
const TRow kRows[] = {
    {56, "RaiseLowerHand", QT_TRANSLATE_NOOP("TMetaAction", "&Raise Hand"), "userStatus", C,
     KeyText("Ctrl+H")},
    {57, "StepAway", QT_TRANSLATE_NOOP("TMetaAction", "St&ep Away"), "userStatus", C,
     KeyText("Ctrl+Y")},
    {58, "Applause", QT_TRANSLATE_NOOP("TMetaAction", "A&pplaud"), "userStatus", C,
     KeyText("Ctrl+D")},
    {59, "ThumbsUp", QT_TRANSLATE_NOOP("TMetaAction", "Thumbs Up"), "userStatus", C,
     KeyText("Ctrl+[")},
    {60, "ThumbsDown", QT_TRANSLATE_NOOP("TMetaAction", "Thumbs Down"), "userStatus", C,
     KeyText("Ctrl+]")},
    {61, "TeleconferenceInfo", QT_TRANSLATE_NOOP("TMetaAction", "Te&leconference Info..."), nullptr,
     D, KeyText("Ctrl+Shift+T")},
    {62, "MuteMyMic", QT_TRANSLATE_NOOP("TMetaAction", "Mute &Microphone"), nullptr, C | D,
     KeyText("Ctrl+M")},
    {63, "MuteMySpeaker", QT_TRANSLATE_NOOP("TMetaAction", "Disable &Speakers"), nullptr, C | D,
     KeyText("Ctrl+E")},
    {64, "VolumeControl", QT_TRANSLATE_NOOP("TMetaAction", "Volume &Control..."), nullptr, D,
     KeyText("Ctrl+Shift+V")},
    {65, "AudioSettings", QT_TRANSLATE_NOOP("TMetaAction", "&Audio Settings..."), nullptr, D,
     KeyText("Ctrl+Shift+W")},
    {66, "ShareMyVideo", QT_TRANSLATE_NOOP("TMetaAction", "Hide &Video"), nullptr, C,
     KeyText("Ctrl+I")},
    {67, "VideoSettings", QT_TRANSLATE_NOOP("TMetaAction", "V&ideo Settings..."), nullptr, D,
     KeyText("Ctrl+Shift+I")},
    {68, "TakeFloor", QT_TRANSLATE_NOOP("TMetaAction", "&Take Floor"), nullptr, 0,
     KeyText("Ctrl+Shift+F")},
    {69, "FeedbackClear", QT_TRANSLATE_NOOP("TMetaAction", "&Clear"), nullptr, D},
    {70, "FeedbackShare", QT_TRANSLATE_NOOP("TMetaAction", "&Share"), nullptr, C | D},
    {71, "FeedbackWidthraw", QT_TRANSLATE_NOOP("TMetaAction", "&Withdraw"), nullptr, D},
    {72, "FeedbackPie", QT_TRANSLATE_NOOP("TMetaAction", "&Pie Chart"), "FeebackChartType", C},
    {73, "FeedbackBar", QT_TRANSLATE_NOOP("TMetaAction", "&Bar Graph"), "FeebackChartType", C},
    {74, "FeedbackQuestion1", QT_TRANSLATE_NOOP("TMetaAction", "Question &1"), "FeedbackQuestion",
     C | D},
    {75, "FeedbackQuestion2", QT_TRANSLATE_NOOP("TMetaAction", "Question &2"), "FeedbackQuestion",
     C | D},
    {76, "FeedbackQuestion3", QT_TRANSLATE_NOOP("TMetaAction", "Question &3"), "FeedbackQuestion",
     C | D},
    {77, "FeedbackQuestion4", QT_TRANSLATE_NOOP("TMetaAction", "Question &4"), "FeedbackQuestion",
     C | D},
    {78, "FeedbackQuestion5", QT_TRANSLATE_NOOP("TMetaAction", "Question &5"), "FeedbackQuestion",
     C | D},
    {79, "FeedbackQuestion6", QT_TRANSLATE_NOOP("TMetaAction", "Question &6"), "FeedbackQuestion",
     C | D},
    {80, "FeedbackQuestion7", QT_TRANSLATE_NOOP("TMetaAction", "Question &7"), "FeedbackQuestion",
     C | D},
    {81, "FeedbackQuestion8", QT_TRANSLATE_NOOP("TMetaAction", "Question &8"), "FeedbackQuestion",
     C | D},
    {82, "FeedbackQuestion9", QT_TRANSLATE_NOOP("TMetaAction", "Question &9"), "FeedbackQuestion",
     C | D},
    {83, "PassFloor", QT_TRANSLATE_NOOP("TMetaAction", "Give &Floor to Selected"), nullptr, D},
    {84, "LowerSelectedHands", QT_TRANSLATE_NOOP("TMetaAction", "Lower &Selected Hands"), nullptr,
     D},
    {85, "LowerAllHands", QT_TRANSLATE_NOOP("TMetaAction", "Lower &All Hands"), nullptr, 0,
     KeyText("Ctrl+Alt+Shift+H")},
};

constexpr auto kNormal = Info::kDisplay_Normal;
constexpr auto kDisabled = Info::kDisplay_Disabled;
constexpr auto kChecked = Info::kDisplay_Checked;

const TText kTexts[] = {
    {56, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Raise My Hand")},
    {56, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Lower My Hand")},
    {57, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Return to Session")},
    {58, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Stop Applause")},
    {62, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Unmute &Microphone")},
    {62, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Mute My Microphone")},
    {62, TText::kToolTip, kDisabled, QT_TRANSLATE_NOOP("TMetaAction", "Microphone Not Enabled")},
    {62, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Unmute My Microphone")},
    {63, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Enable &Speakers")},
    {63, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Turn Off My Speakers")},
    {63, TText::kToolTip, kDisabled, QT_TRANSLATE_NOOP("TMetaAction", "Speakers Not Enabled")},
    {63, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Turn On My Speakers")},
    {66, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Display &Video")},
    {66, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Hide My Video")},
    {66, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Show My Video")},
    {83, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Give Floor To Selected")},
    {84, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Lower Hand of Selected")},
    {85, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Lower All Hands")},
};

// Asked each time the row is built, which is once per process.
void VideoDisabledToolTip(Info& info) {
    const char* const text = TSystem::IsIntelProcessor()
                                 ? QT_TRANSLATE_NOOP("TMetaAction", "Video Inactive")
                                 : QT_TRANSLATE_NOOP("TMetaAction", "Video Not Available");
    info.setToolTipText(Translated(text), kDisabled);
}

const THook kHooks[] = {
    {66, VideoDisabledToolTip},
};

}  // namespace

const TFamily& StatusMediaFamily() {
    static const TFamily family{Span(kRows), Span(kTexts), {}, Span(kHooks)};
    return family;
}

}  // namespace MetaActionCatalogue
