// Session lock, meter and caption actions (ids 256 to 295). The caption
// settings find a colour row by its data text and a size row by its number.

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

// No row here names an owner or an image, so the builder sets no owner for them and their only
// images come from the swatch table. The order of rows is free, since the index files them by id,
// but each id must be used once. The groups CCFore, CCBack, CCFont and CCFontSize hold the caption
// choices. Id 283 becomes name "CCFont9" with text "9" in group "CCFontSize", checkable and left
// enabled. The size texts go through translation; 281 and 282 skip it because of kLiteralText.
const TRow kRows[] = {
    {256, "LockSession", QT_TRANSLATE_NOOP("TMetaAction", "&Lock Session"), nullptr, C | D,
     KeyText("Ctrl+L")},
    {257, "ZididAviviForAll", QT_TRANSLATE_NOOP("TMetaAction", "Green Meter for &All"), nullptr, D,
     KeyText("Ctrl+Shift+G")},
    {258, "CCShow", QT_TRANSLATE_NOOP("TMetaAction", "Show Captioning"), nullptr, C,
     KeyText("Ctrl+N")},
    {259, "CCEntry", QT_TRANSLATE_NOOP("TMetaAction", "Enter Captioning"), nullptr, C | D,
     KeyText("Ctrl+Shift+N")},
    {260, "CCClear", QT_TRANSLATE_NOOP("TMetaAction", "Clear Captions"), nullptr, D,
     KeyText("Ctrl+Shift+X")},
    {261, "CCSetName", QT_TRANSLATE_NOOP("TMetaAction", "Set Caption Stream Name"), nullptr, D},
    {262, "CCSetDefault", QT_TRANSLATE_NOOP("TMetaAction", "Set as Default"), nullptr, D},
    {263, "CCEnableSelected", QT_TRANSLATE_NOOP("TMetaAction", "Enable Selected to &Caption"),
     nullptr, D, KeyText("Ctrl+Alt+Shift+C")},
    {264, "CCEnableAll", QT_TRANSLATE_NOOP("TMetaAction", "Enable All Participants to Caption"),
     nullptr, D},
    {265, "CCDisableSelected", QT_TRANSLATE_NOOP("TMetaAction", "Disable Selected to Caption"),
     nullptr, D, KeyText("Ctrl+Alt+Shift+P")},
    {266, "CCDisableAll", QT_TRANSLATE_NOOP("TMetaAction", "Disable All Participants to Caption"),
     nullptr, D},

    {267, "CCForeWhite", QT_TRANSLATE_NOOP("TMetaAction", "&White"), "CCFore", C},
    {268, "CCForeBlack", QT_TRANSLATE_NOOP("TMetaAction", "&Black"), "CCFore", C},
    {269, "CCForeGrey", QT_TRANSLATE_NOOP("TMetaAction", "Gr&ey"), "CCFore", C},
    {270, "CCForeRed", QT_TRANSLATE_NOOP("TMetaAction", "&Red"), "CCFore", C},
    {271, "CCForeYellow", QT_TRANSLATE_NOOP("TMetaAction", "&Yellow"), "CCFore", C},
    {272, "CCForeGreen", QT_TRANSLATE_NOOP("TMetaAction", "&Green"), "CCFore", C},
    {273, "CCForeBlue", QT_TRANSLATE_NOOP("TMetaAction", "&Blue"), "CCFore", C},
    {274, "CCBackWhite", QT_TRANSLATE_NOOP("TMetaAction", "&White"), "CCBack", C},
    {275, "CCBackBlack", QT_TRANSLATE_NOOP("TMetaAction", "&Black"), "CCBack", C},
    {276, "CCBackGrey", QT_TRANSLATE_NOOP("TMetaAction", "Gr&ey"), "CCBack", C},
    {277, "CCBackRed", QT_TRANSLATE_NOOP("TMetaAction", "&Red"), "CCBack", C},
    {278, "CCBackYellow", QT_TRANSLATE_NOOP("TMetaAction", "&Yellow"), "CCBack", C},
    {279, "CCBackGreen", QT_TRANSLATE_NOOP("TMetaAction", "&Green"), "CCBack", C},
    {280, "CCBackBlue", QT_TRANSLATE_NOOP("TMetaAction", "&Blue"), "CCBack", C},

    // Font family names are shown as they are, in every language.
    {281, "CCFontSerif", "Times", "CCFont", C | kLiteralText},
    {282, "CCFontSansSerif", "Helvetica", "CCFont", C | kLiteralText},
    {283, "CCFont9", QT_TRANSLATE_NOOP("TMetaAction", "9"), "CCFontSize", C},
    {284, "CCFont10", QT_TRANSLATE_NOOP("TMetaAction", "10"), "CCFontSize", C},
    {285, "CCFont12", QT_TRANSLATE_NOOP("TMetaAction", "12"), "CCFontSize", C},
    {286, "CCFont14", QT_TRANSLATE_NOOP("TMetaAction", "14"), "CCFontSize", C},
    {287, "CCFont16", QT_TRANSLATE_NOOP("TMetaAction", "16"), "CCFontSize", C},
    {288, "CCFont18", QT_TRANSLATE_NOOP("TMetaAction", "18"), "CCFontSize", C},
    {289, "CCFont20", QT_TRANSLATE_NOOP("TMetaAction", "20"), "CCFontSize", C},
    {290, "CCFont22", QT_TRANSLATE_NOOP("TMetaAction", "22"), "CCFontSize", C},
    {291, "CCFont24", QT_TRANSLATE_NOOP("TMetaAction", "24"), "CCFontSize", C},
    {292, "CCFont28", QT_TRANSLATE_NOOP("TMetaAction", "28"), "CCFontSize", C},
    {293, "CCFont32", QT_TRANSLATE_NOOP("TMetaAction", "32"), "CCFontSize", C},
    {294, "CCFont36", QT_TRANSLATE_NOOP("TMetaAction", "36"), "CCFontSize", C},
    {295, "SeparateFloorHolder", QT_TRANSLATE_NOOP("TMetaAction", "Separate &Floor Holder"),
     nullptr, C},
};

// The tool tips below use this type. The one display name uses kDisplay_Checked instead, because
// the row itself already supplies the normal name.
constexpr auto kNormal = Info::kDisplay_Normal;

// Id 258 has two entries. ApplyTexts first stores "Show Captioning" from the row as the normal
// name, then "Hide Captioning" from here for the checked state, then the tool tip, which is given
// for the normal type only. A row without an entry here, such as 256, ends up with its type-0 name
// and no tool tip from the tables.
const TText kTexts[] = {
    {257, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Open Green Meter")},
    {258, TText::kDisplayName, Info::kDisplay_Checked,
     QT_TRANSLATE_NOOP("TMetaAction", "Hide Captioning")},
    {258, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction",
                       "Shows or hides the currently selected caption stream (or "
                       "the default stream if none is chosen)")},
    {259, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction", "Shows or hides the Captioning entry window")},
    {260, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction", "Clears your Captioning entry window")},
    {261, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction", "Sets the name of your Captioning stream")},
    {262, TText::kToolTip, kNormal,
     QT_TRANSLATE_NOOP("TMetaAction",
                       "Sets your Captioning stream as the default for the session")},
};

// Text and background offer the same seven colours in the same order.
const TSwatch kSwatches[] = {
    {267, 255, 255, 255, true}, {268, 0, 0, 0, true},       {269, 76, 76, 76, true},
    {270, 144, 0, 0, true},     {271, 224, 224, 0, true},   {272, 0, 144, 0, true},
    {273, 0, 0, 144, true},     {274, 255, 255, 255, true}, {275, 0, 0, 0, true},
    {276, 76, 76, 76, true},    {277, 144, 0, 0, true},     {278, 224, 224, 0, true},
    {279, 0, 144, 0, true},     {280, 0, 0, 144, true},
};

}  // namespace

// A swatch gives a colour row both its image and its data. For id 269 the builder makes QColor(76,
// 76, 76), whose name is "#4c4c4c". Id 276 yields the same string, so the data alone does not tell
// a text colour from a background one; the group, CCFore or CCBack, does. Changing a component
// changes the lookup text too: 80 in place of 76 gives "#505050", and a search for "#4c4c4c" no
// longer finds the row.
const TFamily& CaptionFamily() {
    // The spans cover 40 rows, 7 texts and 14 swatches. The empty last brace is the hook span, so
    // the index's loop over it runs zero times. The static is built on the first call and shared
    // by later ones.
    static const TFamily family{Span(kRows), Span(kTexts), Span(kSwatches), {}};
    return family;
}

}  // namespace MetaActionCatalogue
