// Annotation tool actions (ids 127 to 184): ten exclusive tools, the
// choices each of five tools owns, and three commands. A choice checks its
// tool; a stamp or a line kind also hands the tool its image.

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

using Info = TMetaAction::TInfo;

const TRow kRows[] = {
    {127, "AnnotationPointer", QT_TRANSLATE_NOOP("TMetaAction", "&Pointer"), "AnnotationTools",
     C | R, kNoKey, kNoOwner, Image(Res::eRes_btn_pointer)},
    {128, "AnnotationLaserPointer", QT_TRANSLATE_NOOP("TMetaAction", "&Laser Pointer"),
     "AnnotationTools", C | D | R, kNoKey, kNoOwner, Image(Res::eRes_btn_laser)},
    {129, "AnnotationSelect", QT_TRANSLATE_NOOP("TMetaAction", "&Select"), "AnnotationTools",
     C | D | R, kNoKey, kNoOwner, Image(Res::eRes_btn_select)},
    // Checkable through its group alone.
    {130, "AnnotationHighlighter", QT_TRANSLATE_NOOP("TMetaAction", "&Highlighter"),
     "AnnotationTools", R, kNoKey, kNoOwner, Image(Res::eRes_btn_highlighter)},
    {131, "AnnotationHighlighterColor1", QT_TRANSLATE_NOOP("TMetaAction", "&Red"),
     "HighlighterColor", C | R, kNoKey, 130},
    {132, "AnnotationHighlighterColor2", QT_TRANSLATE_NOOP("TMetaAction", "&Orange"),
     "HighlighterColor", C | R, kNoKey, 130},
    {133, "AnnotationHighlighterColor3", QT_TRANSLATE_NOOP("TMetaAction", "&Yellow"),
     "HighlighterColor", C | R, kNoKey, 130},
    {134, "AnnotationHighlighterColor4", QT_TRANSLATE_NOOP("TMetaAction", "&Green"),
     "HighlighterColor", C | R, kNoKey, 130},
    {135, "AnnotationHighlighterColor5", QT_TRANSLATE_NOOP("TMetaAction", "&Blue"),
     "HighlighterColor", C | R, kNoKey, 130},
    {136, "AnnotationHighlighterColor6", QT_TRANSLATE_NOOP("TMetaAction", "&Violet"),
     "HighlighterColor", C | D | R, kNoKey, 130},
    {137, "AnnotationHighlighterColor7", QT_TRANSLATE_NOOP("TMetaAction", "&White"),
     "HighlighterColor", C | D | R, kNoKey, 130},
    {138, "AnnotationHighlighterColor8", QT_TRANSLATE_NOOP("TMetaAction", "&Black"),
     "HighlighterColor", C | D | R, kNoKey, 130},
    {139, "AnnotationLine", QT_TRANSLATE_NOOP("TMetaAction", "&Line"), "AnnotationTools", C | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_line)},
    {140, "AnnotationStraightLine", QT_TRANSLATE_NOOP("TMetaAction", "&Line"), "LineStyle",
     C | R | U, kNoKey, 139, Image(Res::eRes_btn_line)},
    {141, "AnnotationFreeFormLine", QT_TRANSLATE_NOOP("TMetaAction", "&Freeform"), "LineStyle",
     C | D | R | U, kNoKey, 139, Image(Res::eRes_btn_line_freehand)},
    {142, "AnnotationArrowLine", QT_TRANSLATE_NOOP("TMetaAction", "&Arrow"), "LineStyle", C | D | R,
     kNoKey, 139},
    {143, "AnnotationDoubleArrowLine", QT_TRANSLATE_NOOP("TMetaAction", "&Double Arrow"),
     "LineStyle", C | D | R, kNoKey, 139},
    {144, "AnnotationRectangle", QT_TRANSLATE_NOOP("TMetaAction", "&Rectangle"), "AnnotationTools",
     C | R, kNoKey, kNoOwner, Image(Res::eRes_btn_rectangle)},
    {145, "AnnotationRectangleColor1", QT_TRANSLATE_NOOP("TMetaAction", "&Red"), "RectangleColor",
     C | D | R, kNoKey, 144},
    {146, "AnnotationRectangleColor2", QT_TRANSLATE_NOOP("TMetaAction", "&Orange"),
     "RectangleColor", C | D | R, kNoKey, 144},
    {147, "AnnotationRectangleColor3", QT_TRANSLATE_NOOP("TMetaAction", "&Yellow"),
     "RectangleColor", C | D | R, kNoKey, 144},
    {148, "AnnotationRectangleColor4", QT_TRANSLATE_NOOP("TMetaAction", "&Green"), "RectangleColor",
     C | D | R, kNoKey, 144},
    {149, "AnnotationRectangleColor5", QT_TRANSLATE_NOOP("TMetaAction", "&Blue"), "RectangleColor",
     C | D | R, kNoKey, 144},
    {150, "AnnotationRectangleColor6", QT_TRANSLATE_NOOP("TMetaAction", "&Violet"),
     "RectangleColor", C | D | R, kNoKey, 144},
    {151, "AnnotationRectangleColor7", QT_TRANSLATE_NOOP("TMetaAction", "&White"), "RectangleColor",
     C | D | R, kNoKey, 144},
    {152, "AnnotationRectangleColor8", QT_TRANSLATE_NOOP("TMetaAction", "&Black"), "RectangleColor",
     C | D | R, kNoKey, 144},
    {153, "AnnotationRectangleSolid", QT_TRANSLATE_NOOP("TMetaAction", "&Solid Fill"), "RectStyle",
     C | D | R, kNoKey, 144},
    {154, "AnnotationRectangleTransparent", QT_TRANSLATE_NOOP("TMetaAction", "&Transparent"),
     "RectStyle", C | D | R, kNoKey, 144},
    {155, "AnnotationRectangleNoFill", QT_TRANSLATE_NOOP("TMetaAction", "&No Fill"), "RectStyle",
     C | D | R, kNoKey, 144},
    {156, "AnnotationOval", QT_TRANSLATE_NOOP("TMetaAction", "&Oval"), "AnnotationTools", C | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_ellipse)},
    {157, "AnnotationOvalColor1", QT_TRANSLATE_NOOP("TMetaAction", "&Red"), "OvalColor", C | D | R,
     kNoKey, 156},
    {158, "AnnotationOvalColor2", QT_TRANSLATE_NOOP("TMetaAction", "&Orange"), "OvalColor",
     C | D | R, kNoKey, 156},
    {159, "AnnotationOvalColor3", QT_TRANSLATE_NOOP("TMetaAction", "&Yellow"), "OvalColor",
     C | D | R, kNoKey, 156},
    {160, "AnnotationOvalColor4", QT_TRANSLATE_NOOP("TMetaAction", "&Green"), "OvalColor",
     C | D | R, kNoKey, 156},
    {161, "AnnotationOvalColor5", QT_TRANSLATE_NOOP("TMetaAction", "&Blue"), "OvalColor", C | D | R,
     kNoKey, 156},
    {162, "AnnotationOvalColor6", QT_TRANSLATE_NOOP("TMetaAction", "&Violet"), "OvalColor",
     C | D | R, kNoKey, 156},
    {163, "AnnotationOvalColor7", QT_TRANSLATE_NOOP("TMetaAction", "&White"), "OvalColor",
     C | D | R, kNoKey, 156},
    {164, "AnnotationOvalColor8", QT_TRANSLATE_NOOP("TMetaAction", "&Black"), "OvalColor",
     C | D | R, kNoKey, 156},
    {165, "AnnotationOvalSolid", QT_TRANSLATE_NOOP("TMetaAction", "&Solid Fill"), "OvalStyle",
     C | D | R, kNoKey, 156},
    {166, "AnnotationOvalTransparent", QT_TRANSLATE_NOOP("TMetaAction", "&Transparent"),
     "OvalStyle", C | D | R, kNoKey, 156},
    {167, "AnnotationOvalNoFill", QT_TRANSLATE_NOOP("TMetaAction", "&No Fill"), "OvalStyle",
     C | D | R, kNoKey, 156},
    {168, "AnnotationStamp", QT_TRANSLATE_NOOP("TMetaAction", "&Stamp"), "AnnotationTools", C | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_stamp)},
    {169, "AnnotationStampArrowUp", QT_TRANSLATE_NOOP("TMetaAction", "Arrow &Up"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_arrow_up)},
    {170, "AnnotationStampArrowDown", QT_TRANSLATE_NOOP("TMetaAction", "Arrow &Down"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_arrow_down)},
    {171, "AnnotationStampArrowLeft", QT_TRANSLATE_NOOP("TMetaAction", "Arrow &Left"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_arrow_left)},
    {172, "AnnotationStampArrowRight", QT_TRANSLATE_NOOP("TMetaAction", "Arrow &Right"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_arrow_right)},
    {173, "AnnotationStampCheckmark", QT_TRANSLATE_NOOP("TMetaAction", "&Checkmark"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_checkmark)},
    {174, "AnnotationStampExclamation", QT_TRANSLATE_NOOP("TMetaAction", "&Exclamation"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_exclamation)},
    {175, "AnnotationStampNot", QT_TRANSLATE_NOOP("TMetaAction", "&Not"), "Stamp", C | D | R | U,
     kNoKey, 168, Image(Res::eRes_stamp_not)},
    {176, "AnnotationStampQuestion", QT_TRANSLATE_NOOP("TMetaAction", "&Question"), "Stamp",
     C | D | R | U, kNoKey, 168, Image(Res::eRes_stamp_question)},
    {177, "AnnotationStampStar", QT_TRANSLATE_NOOP("TMetaAction", "&Star"), "Stamp", C | D | R | U,
     kNoKey, 168, Image(Res::eRes_stamp_star)},
    {178, "AnnotationStampX", QT_TRANSLATE_NOOP("TMetaAction", "&X"), "Stamp", C | D | R | U,
     kNoKey, 168, Image(Res::eRes_stamp_x)},
    {179, "AnnotationInsertImage", QT_TRANSLATE_NOOP("TMetaAction", "&Insert Image..."),
     "AnnotationTools", C | D | R, kNoKey, kNoOwner, Image(Res::eRes_btn_image)},
    {181, "AnnotationText", QT_TRANSLATE_NOOP("TMetaAction", "&Text"), "AnnotationTools", C | D | R,
     kNoKey, kNoOwner, Image(Res::eRes_btn_text)},
    {182, "AnnotationFormatText", QT_TRANSLATE_NOOP("TMetaAction", "&Format Text..."), nullptr,
     D | R, kNoKey, kNoOwner, Image(Res::eRes_btn_text_settings)},
    {183, "EnableMarkup", QT_TRANSLATE_NOOP("TMetaAction", "&Enable Markup for Participants"),
     nullptr, C | D | R},
    // The one command a reset leaves alone.
    {184, "StopMarkup", QT_TRANSLATE_NOOP("TMetaAction", "Stop Markup"), nullptr, 0, kNoKey,
     kNoOwner, Image(Res::eRes_btn_end_markups_on)},
};

constexpr auto kNormal = Info::kDisplay_Normal;

const TText kTexts[] = {
    {129, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Select")},
    {130, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Highlighter")},
    {139, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Line")},
    {184, TText::kToolTip, kNormal, QT_TRANSLATE_NOOP("TMetaAction", "Stop Markup")},
};

// The colours keep no data: their swatch is the only place of the colour.
const TSwatch kSwatches[] = {
    {131, 255, 0, 0, false},     {132, 255, 119, 0, false},   {133, 255, 229, 0, false},
    {134, 0, 200, 0, false},     {135, 0, 0, 255, false},     {136, 112, 0, 211, false},
    {137, 255, 255, 255, false}, {138, 0, 0, 0, false},       {145, 255, 0, 0, false},
    {146, 255, 119, 0, false},   {147, 255, 229, 0, false},   {148, 0, 200, 0, false},
    {149, 0, 0, 255, false},     {150, 112, 0, 211, false},   {151, 255, 255, 255, false},
    {152, 0, 0, 0, false},       {157, 255, 0, 0, false},     {158, 255, 119, 0, false},
    {159, 255, 229, 0, false},   {160, 0, 200, 0, false},     {161, 0, 0, 255, false},
    {162, 112, 0, 211, false},   {163, 255, 255, 255, false}, {164, 0, 0, 0, false},
};

}  // namespace

const TFamily& AnnotationFamily() {
    static const TFamily family{Span(kRows), Span(kTexts), Span(kSwatches), {}};
    return family;
}

}  // namespace MetaActionCatalogue
