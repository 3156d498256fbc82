// File, edit, arrange, view, zoom and chat actions (ids 1 to 55).

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

// Ids 32, 39 and 46 separate the zoom groups and have no row.
const TRow kRows[] = {
    {1, "SaveAttendees", QT_TRANSLATE_NOOP("TMetaAction", "&Attendees")},
    {2, "SaveTextChat", QT_TRANSLATE_NOOP("TMetaAction", "&Chat")},
    {3, "SaveSlatewell", QT_TRANSLATE_NOOP("TMetaAction", "&Slatewell"), nullptr, D | R},
    {4, "SaveAsSlatewell", QT_TRANSLATE_NOOP("TMetaAction", "Save &As"), nullptr, D | R},
    {5, "Print", QT_TRANSLATE_NOOP("TMetaAction", "&Print"), nullptr, D | R,
     KeyStandard(QKeySequence::Print), kNoOwner, Image(Res::eRes_btn_print)},
    {6, "Quit", QT_TRANSLATE_NOOP("TMetaAction", "&Quit"), nullptr, 0, KeyText("Ctrl+Q")},
    {7, "Preferences", QT_TRANSLATE_NOOP("TMetaAction", "Pre&ferences..."), nullptr, 0,
     KeyText("Ctrl+.")},
    {8, "Help", QT_TRANSLATE_NOOP("TMetaAction", "{OEM} &Help..."), nullptr, 0,
     KeyStandard(QKeySequence::HelpContents)},
    {9, "About", QT_TRANSLATE_NOOP("TMetaAction", "&About {OEM}...")},
    {10, "TechnicalDetails", QT_TRANSLATE_NOOP("TMetaAction", "T&echnical Details..."), nullptr, 0,
     KeyText("Ctrl+Alt+Shift+T")},
    {11, "Undo", QT_TRANSLATE_NOOP("TMetaAction", "&Undo"), nullptr, D | R,
     KeyStandard(QKeySequence::Undo), kNoOwner, Image(Res::eRes_btn_undo)},
    {12, "Cut", QT_TRANSLATE_NOOP("TMetaAction", "Cu&t"), nullptr, D | R,
     KeyStandard(QKeySequence::Cut), kNoOwner, Image(Res::eRes_btn_cut)},
    {13, "Copy", QT_TRANSLATE_NOOP("TMetaAction", "&Copy"), nullptr, D | R,
     KeyStandard(QKeySequence::Copy), kNoOwner, Image(Res::eRes_btn_copy)},
    {14, "Paste", QT_TRANSLATE_NOOP("TMetaAction", "&Paste"), nullptr, D | R,
     KeyStandard(QKeySequence::Paste), kNoOwner, Image(Res::eRes_btn_paste)},
    {15, "Delete", QT_TRANSLATE_NOOP("TMetaAction", "&Delete"), nullptr, D | R,
     KeyStandard(QKeySequence::Delete), kNoOwner, Image(Res::eRes_btn_delete)},
    {16, "SelectAll", QT_TRANSLATE_NOOP("TMetaAction", "Select &All"), nullptr, D | R,
     KeyStandard(QKeySequence::SelectAll), kNoOwner, Image(Res::eRes_btn_selectall)},
    {17, "MoveToFront", QT_TRANSLATE_NOOP("TMetaAction", "Move to Fron&t"), nullptr, D | R},
    {18, "MoveToBack", QT_TRANSLATE_NOOP("TMetaAction", "Move to Bac&k"), nullptr, D | R},
    {19, "MoveForward", QT_TRANSLATE_NOOP("TMetaAction", "Move &Forward"), nullptr, D | R},
    {20, "MoveBackward", QT_TRANSLATE_NOOP("TMetaAction", "Move &Backward"), nullptr, D | R},
    {21, "FullScreenMode", QT_TRANSLATE_NOOP("TMetaAction", "&Full Screen"), nullptr, C,
     KeyText("Ctrl+F")},
    {22, "FullScreenAll", QT_TRANSLATE_NOOP("TMetaAction", "Fu&ll Screen for All"), nullptr, C},
    {23, "CompactMode", QT_TRANSLATE_NOOP("TMetaAction", "Compact"), nullptr, C},
    {24, "DualMonMode", QT_TRANSLATE_NOOP("TMetaAction", "&Dual Monitor Display"), nullptr, C,
     KeyText("Ctrl+R")},
    {25, "MinimizeMode", QT_TRANSLATE_NOOP("TMetaAction", "Minimize"), nullptr, C},

    {26, "ZoomAuto", QT_TRANSLATE_NOOP("TMetaAction", "&Auto Fit"), "Zoom", C | D | R,
     KeyText("Ctrl+0")},
    {27, "Zoom50", QT_TRANSLATE_NOOP("TMetaAction", "&50%"), "Zoom", C | D | R, KeyText("Ctrl+1")},
    {28, "Zoom75", QT_TRANSLATE_NOOP("TMetaAction", "&75%"), "Zoom", C | D | R, KeyText("Ctrl+2")},
    {29, "Zoom100", QT_TRANSLATE_NOOP("TMetaAction", "&100%"), "Zoom", C | D | R,
     KeyText("Ctrl+3")},
    {30, "Zoom150", QT_TRANSLATE_NOOP("TMetaAction", "15&0%"), "Zoom", C | D | R,
     KeyText("Ctrl+4")},
    {31, "Zoom200", QT_TRANSLATE_NOOP("TMetaAction", "&200%"), "Zoom", C | D | R,
     KeyText("Ctrl+5")},

    {33, "ZoomAllAuto", QT_TRANSLATE_NOOP("TMetaAction", "&Auto Fit"), "ZoomAll", C | D | R},
    {34, "ZoomAll50", QT_TRANSLATE_NOOP("TMetaAction", "&50%"), "ZoomAll", C | D | R},
    {35, "ZoomAll75", QT_TRANSLATE_NOOP("TMetaAction", "&75%"), "ZoomAll", C | D | R},
    {36, "ZoomAll100", QT_TRANSLATE_NOOP("TMetaAction", "&100%"), "ZoomAll", C | D | R},
    {37, "ZoomAll150", QT_TRANSLATE_NOOP("TMetaAction", "15&0%"), "ZoomAll", C | D | R},
    {38, "ZoomAll200", QT_TRANSLATE_NOOP("TMetaAction", "&200%"), "ZoomAll", C | D | R},

    // The compact zoom is not retargetable: a reset leaves it alone.
    {40, "ZoomAllCompactAuto", QT_TRANSLATE_NOOP("TMetaAction", "&Auto Fit"), "ZoomAllCompact",
     C | D},
    {41, "ZoomAllCompact50", QT_TRANSLATE_NOOP("TMetaAction", "&50%"), "ZoomAllCompact", C | D},
    {42, "ZoomAllCompact75", QT_TRANSLATE_NOOP("TMetaAction", "&75%"), "ZoomAllCompact", C | D},
    {43, "ZoomAllCompact100", QT_TRANSLATE_NOOP("TMetaAction", "&100%"), "ZoomAllCompact", C | D},
    {44, "ZoomAllCompact150", QT_TRANSLATE_NOOP("TMetaAction", "15&0%"), "ZoomAllCompact", C | D},
    {45, "ZoomAllCompact200", QT_TRANSLATE_NOOP("TMetaAction", "&200%"), "ZoomAllCompact", C | D},

    {47, "ChatSizeSmall", QT_TRANSLATE_NOOP("TMetaAction", "&Small"), "ChatSize", C,
     KeyText("Ctrl+Shift+S")},
    {48, "ChatSizeMedium", QT_TRANSLATE_NOOP("TMetaAction", "&Medium"), "ChatSize", C,
     KeyText("Ctrl+Shift+M")},
    {49, "ChatSizeLarge", QT_TRANSLATE_NOOP("TMetaAction", "&Large"), "ChatSize", C,
     KeyText("Ctrl+Shift+L")},
    {50, "ChatClear", QT_TRANSLATE_NOOP("TMetaAction", "&Clear Text")},
    {51, "ChatAllowPublic", QT_TRANSLATE_NOOP("TMetaAction", "Allow P&ublic Chat"), nullptr, C | D,
     KeyText("Ctrl+Shift+U")},
    {52, "ChatAllowPrivate", QT_TRANSLATE_NOOP("TMetaAction", "Allow P&rivate Chat"), nullptr,
     C | D, KeyText("Ctrl+Shift+R")},
    {53, "ChatClearAll", QT_TRANSLATE_NOOP("TMetaAction", "Clear Public &Text for All"), nullptr, D,
     KeyText("Ctrl+Shift+C")},
    {54, "ViewLog", QT_TRANSLATE_NOOP("TMetaAction", "View &Log")},
    {55, "ChatEntry", QT_TRANSLATE_NOOP("TMetaAction", "Chat &Entry"), nullptr, D,
     KeyText("Ctrl+T")},
};

// Only id 21 has texts beyond its name. Its tip follows the state, "Display Full Screen" when
// unchecked and "Exit Full Screen" when checked, while no checked display name is given. The other
// checkable rows of this family, such as 22 or the zoom rows, have only their type-0 name and no
// tip from here. A checked display name added for a zoom row would still leave it grouped, since
// BuildRow sets the group after the texts.
const TText kTexts[] = {
    {21, TText::kToolTip, Info::kDisplay_Normal,
     QT_TRANSLATE_NOOP("TMetaAction", "Display Full Screen")},
    {21, TText::kToolTip, Info::kDisplay_Checked,
     QT_TRANSLATE_NOOP("TMetaAction", "Exit Full Screen")},
};

}  // namespace

// The zoom rows show how the columns combine. Ids 29, 36 and 43 all display "&100%", so they are
// told apart by id, name or group: "Zoom", "ZoomAll" or "ZoomAllCompact". For 29, BuildRow sets
// the name "Zoom100", the text, then the group; C makes it checkable, D starts it disabled, R
// marks it retargetable, and "Ctrl+3" becomes its hot key. Id 43 has neither R nor a key, so those
// setters are not called for it. Rows with a standard key, such as 11 or 13, take whatever
// bindings the platform defines.
const TFamily& FileEditViewFamily() {
    // The row span covers 52 elements for ids 1 to 55, because 32, 39 and 46 are skipped. Position
    // and id part ways there: kRows[30] is id 31, but kRows[31] is id 33, so rows must be found by
    // id through the index and not by subscript. Row 9 leaves out everything after its text: its
    // flags are 0, its key kind is kNone and its owner is kNoOwner, so the builder sets only its
    // name and display text.
    static const TFamily family{Span(kRows), Span(kTexts), {}, {}};
    // The index adds this family first. If a later family reused one of these ids, its row pointer
    // would replace the one stored from here, while its texts would be appended to those already
    // filed, so the result would mix two actions.
    return family;
}

}  // namespace MetaActionCatalogue
