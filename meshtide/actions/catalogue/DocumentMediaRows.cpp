// Whiteboard document, co-browsing, media and recording actions (ids 210 to
// 255).

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

// Runs of four name the on, over, down and off images of one button.
const TRow kRows[] = {
    {210, "SlatewellNew", QT_TRANSLATE_NOOP("TMetaAction", "&New"), nullptr, D,
     KeyText("Ctrl+Shift+P"), kNoOwner, Run(Res::eRes_btn_whiteboard_on, 4)},
    {211, "SlatewellUpload", QT_TRANSLATE_NOOP("TMetaAction", "&Upload"), nullptr, D,
     KeyText("Ctrl+U"), kNoOwner, Run(Res::eRes_btn_slw_on, 4)},
    {212, "SlatewellOpen", QT_TRANSLATE_NOOP("TMetaAction", "&Open"), nullptr, D,
     KeyText("Ctrl+Shift+O"), kNoOwner, Image(Res::eRes_btn_open)},
    {213, "SlatewellPreview", QT_TRANSLATE_NOOP("TMetaAction", "&Preview"), nullptr, D | R, kNoKey,
     kNoOwner, Image(Res::eRes_btn_toolbox)},
    {214, "SlatewellNotes", QT_TRANSLATE_NOOP("TMetaAction", "N&otes"), nullptr, D | R},
    {215, "SlatewellSlideTimings", QT_TRANSLATE_NOOP("TMetaAction", "Slide &Timings"), nullptr,
     D | R},
    {216, "SlatewellInsertPage", QT_TRANSLATE_NOOP("TMetaAction", "&Insert Page"), nullptr, D | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_slw_insertpage)},
    {217, "SlatewellNextPage", QT_TRANSLATE_NOOP("TMetaAction", "Ne&xt Page"), nullptr, D | R,
     KeysStandard(QKeySequence::MoveToNextChar, QKeySequence::MoveToNextLine,
                  QKeySequence::MoveToNextPage),
     kNoOwner, Image(Res::eRes_btn_slw_nextpage)},
    {218, "SlatewellPreviousPage", QT_TRANSLATE_NOOP("TMetaAction", "Pre&vious Page"), nullptr,
     D | R,
     KeysStandard(QKeySequence::MoveToPreviousChar, QKeySequence::MoveToPreviousLine,
                  QKeySequence::MoveToPreviousPage),
     kNoOwner, Image(Res::eRes_btn_slw_previouspage)},
    {219, "SlatewellDeletePage", QT_TRANSLATE_NOOP("TMetaAction", "&Delete Page"), nullptr, D | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_slw_deletepage)},
    {220, "SlatewellPageSize", QT_TRANSLATE_NOOP("TMetaAction", "Page &Size..."), nullptr, D | R},
    {221, "SlatewellEnableNavigation",
     QT_TRANSLATE_NOOP("TMetaAction", "&Attendee Slide Navigation"), nullptr, C | D | R},

    {222, "QuenmarNew", QT_TRANSLATE_NOOP("TMetaAction", "&New"), nullptr, D,
     KeyText("Ctrl+Shift+Y"), kNoOwner, Run(Res::eRes_btn_quenmar_on, 4)},
    {223, "QuenmarBack", QT_TRANSLATE_NOOP("TMetaAction", "&Back"), nullptr, D | R, kNoKey,
     kNoOwner, Image(Res::eRes_btn_back)},
    {224, "QuenmarForward", QT_TRANSLATE_NOOP("TMetaAction", "&Forward"), nullptr, D | R, kNoKey,
     kNoOwner, Image(Res::eRes_btn_forward)},
    {225, "QuenmarStop", QT_TRANSLATE_NOOP("TMetaAction", "&Stop"), nullptr, D | R, kNoKey,
     kNoOwner, Image(Res::eRes_btn_stopload)},
    {226, "QuenmarRefresh", QT_TRANSLATE_NOOP("TMetaAction", "&Refresh"), nullptr, D | R, kNoKey,
     kNoOwner, Image(Res::eRes_btn_reload)},
    {227, "QuenmarGo", QT_TRANSLATE_NOOP("TMetaAction", "&Go"), nullptr, R, kNoKey, kNoOwner,
     Image(Res::eRes_btn_load)},
    {228, "QuenmarBlockPopups", QT_TRANSLATE_NOOP("TMetaAction", "Block &Pop-ups"), nullptr, C,
     kNoKey, kNoOwner, Image(Res::eRes_btn_popups_enabled), Image(Res::eRes_btn_popups_disabled)},

    {229, "QnANew", QT_TRANSLATE_NOOP("TMetaAction", "&New"), nullptr, D, KeyText("Ctrl+Shift+Q"),
     kNoOwner, Run(Res::eRes_btn_qna_on, 4)},
    {230, "AVLinkNew", QT_TRANSLATE_NOOP("TMetaAction", "&New"), nullptr, D,
     KeyText("Ctrl+Shift+K"), kNoOwner, Run(Res::eRes_btn_av_on, 4)},
    {231, "AVidFeedOpn", QT_TRANSLATE_NOOP("TMetaAction", "Live Stream"), nullptr, D,
     KeyText("Ctrl+Shift+V"), kNoOwner, Run(Res::eRes_btn_av_on, 4)},
    {232, "AVidFeedOpn2", QT_TRANSLATE_NOOP("TMetaAction", "Live Stream"), nullptr, D, kNoKey,
     kNoOwner, Run(Res::eRes_btn_av_on, 4)},
    {233, "AVidFeedOpn3", QT_TRANSLATE_NOOP("TMetaAction", "Live Stream"), nullptr, D, kNoKey,
     kNoOwner, Run(Res::eRes_btn_av_on, 4)},

    {234, "RecordingOpen", QT_TRANSLATE_NOOP("TMetaAction", "&Open"), nullptr, D},
    {235, "RecordingShowIndices", QT_TRANSLATE_NOOP("TMetaAction", "Show &Index"), nullptr, C,
     kNoKey, kNoOwner, Image(Res::eRes_btn_index_show), Image(Res::eRes_btn_index_hide)},
    {236, "RecordingPlayPause", QT_TRANSLATE_NOOP("TMetaAction", "&Play"), nullptr, C | D,
     KeyCode(Qt::Key_Space), kNoOwner, Image(Res::eRes_btn_qxr_play),
     Image(Res::eRes_btn_qxr_pause)},
    {237, "RecordingPreviousMarker", QT_TRANSLATE_NOOP("TMetaAction", "Pre&vious Bookmark"),
     nullptr, D, kNoKey, kNoOwner, Image(Res::eRes_btn_marker_previous)},
    {238, "RecordingNextMarker", QT_TRANSLATE_NOOP("TMetaAction", "Ne&xt Bookmark"), nullptr, D,
     kNoKey, kNoOwner, Image(Res::eRes_btn_marker_next)},
    {239, "RecordingVolume", QT_TRANSLATE_NOOP("TMetaAction", "Volume"), nullptr, C, kNoKey,
     kNoOwner, Image(Res::eRes_btn_volume_on), Image(Res::eRes_btn_volume_off)},
    {240, "RecordingJump", QT_TRANSLATE_NOOP("TMetaAction", "Jump"), nullptr, D},
    // Shares "Ctrl+F" with the general full-screen row, as a separate action.
    {241, "RecorcingFullScreenMode", QT_TRANSLATE_NOOP("TMetaAction", "&Full Screen"), nullptr, C,
     KeyText("Ctrl+F"), kNoOwner, Run(Res::eRes_btn_view_on, 4), Run(Res::eRes_btn_view_on, 4)},

    {242, "ActiveTab", QT_TRANSLATE_NOOP("TMetaAction", "&Active Tab"), nullptr, D,
     KeyText("Ctrl+B")},
    {243, "CloseTab", QT_TRANSLATE_NOOP("TMetaAction", "&This Tab"), nullptr, D},
    {244, "CloseAllTabs", QT_TRANSLATE_NOOP("TMetaAction", "&All Tabs"), nullptr, D},
    {245, "RecordSession", QT_TRANSLATE_NOOP("TMetaAction", "&Record Session..."), nullptr, D,
     KeyText("Ctrl+Alt+Shift+R")},
    // Two actions under one name, told apart by their enabled default.
    {246, "AudioConnection", QT_TRANSLATE_NOOP("TMetaAction", "Audio Connection..."), nullptr, D},
    {247, "AudioConnection", QT_TRANSLATE_NOOP("TMetaAction", "Audio Connection...")},
    {248, "StopRecording", QT_TRANSLATE_NOOP("TMetaAction", "Stop &Recording"), nullptr, D | H,
     kNoKey, kNoOwner, Image(Res::eRes_img_recording_stop)},
    {249, "PauseRecording", QT_TRANSLATE_NOOP("TMetaAction", "Pause Recording"), nullptr, D | H,
     kNoKey, kNoOwner, Image(Res::eRes_img_recording_pause)},
    {250, "ResumeRecording", QT_TRANSLATE_NOOP("TMetaAction", "Resume Recording"), nullptr, D | H,
     kNoKey, kNoOwner, Image(Res::eRes_img_recording_resume)},
    {251, "BreakoutGroups", QT_TRANSLATE_NOOP("TMetaAction", "Breakout &Groups"), nullptr, D},
    {252, "TransferFile", QT_TRANSLATE_NOOP("TMetaAction", "File &Transfer"), nullptr, D},
    {253, "ViewScores", QT_TRANSLATE_NOOP("TMetaAction", "&View Scores"), nullptr, D},
    {254, "SendInvite", QT_TRANSLATE_NOOP("TMetaAction", "Send &Invite"), nullptr, D},
    {255, "ZididAvivi", QT_TRANSLATE_NOOP("TMetaAction", "&Green Meter"), nullptr, 0,
     KeyText("Ctrl+G")},
};

// ApplyTexts stores a row's own text under this same type before it walks kTexts. A kDisplayName
// entry with kNormal would therefore be set after the row's text, for the same state. The kNormal
// entries below are all tool tips, so the names in kRows stand.
constexpr auto kNormal = Info::kDisplay_Normal;
// Type for the checked state, the same one ApplyImages uses for checkedImage. The rows with
// entries of this type, 235, 236, 239 and 241, all carry C, so they can reach that state. None of
// them has a group, so the rule that a checked display name clears the group has nothing to act on
// here.
constexpr auto kChecked = Info::kDisplay_Checked;

// An entry is tied to its row by id alone, and one id may have several, applied in table order.
// For id 236, BuildRow first stores "&Play" as the normal name, then "&Pause" from here as the
// checked name; C makes the action checkable, and the row's two Image fields supply an image for
// each of the same two states. Id 239 works differently: its name stays "Volume" and only the tool
// tip changes, from "Mute Volume" to "Unmute Volume". When a checked text changes, keep its
// counterpart in kRows in step.
const TText kTexts[] = {
    {235, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Hide &Index")},
    {236, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "&Pause")},
    {239, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Mute Volume")},
    {239, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Unmute Volume")},
    {241, TText::kDisplayName, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "&Normal view")},
    {241, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Display Full Screen")},
    {241, TText::kToolTip, kChecked, QT_TRANSLATE_NOOP("TMetaAction", "Exit Full Screen")},
    {255, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Open Green Meter")},
};

}  // namespace

// Row fields are positional, so a row that needs an image but no key still spells out kNoKey and
// kNoOwner, as 213 does, and 255 writes 0 for its flags to reach its key. The key forms end
// differently in HotKeys: 217 joins the platform bindings of three standard keys, 236 yields one
// sequence from Qt::Key_Space, and 210 parses "Ctrl+Shift+P". A Run hands only its first id and
// the count 4 to TButtonImageSet, so the four resources must keep consecutive ids; inserting one
// between them would shift the images.
const TFamily& DocumentMediaFamily() {
    // Span takes each length from the array type, here 46 rows and 8 texts, so a new line needs no
    // count to be changed. The two empty braces are the swatch and hook spans: their size is 0,
    // the index's loops over them do nothing, and nothing in this family makes BuildRow write to
    // data.
    static const TFamily family{Span(kRows), Span(kTexts), {}, {}};
    // The index keeps addresses of the elements of kRows and kTexts, not of this object, so those
    // arrays need static storage, which they have at namespace scope.
    return family;
}

}  // namespace MetaActionCatalogue
