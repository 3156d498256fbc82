// Sharing actions (ids 185 to 208), driven by the application-sharing manager.

#include <QtGlobal>

#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

namespace {

// 189 is the unnamed default share; 190 to 194 get their texts from the
// sharing manager, which knows the screens.
const TRow kRows[] = {
    {185, "ShareMenu", QT_TRANSLATE_NOOP("TMetaAction", "&Share"), nullptr, D},
    {186, "ShareDesktop", QT_TRANSLATE_NOOP("TMetaAction", "&Desktop"), nullptr, 0,
     KeyText("Ctrl+Shift+D"), kNoOwner, Image(Res::eRes_share_desktop_16x16)},
    {187, "ShareApplication", QT_TRANSLATE_NOOP("TMetaAction", "&Application"), nullptr, 0,
     KeyText("Ctrl+Shift+A"), kNoOwner, Image(Res::eRes_share_app_16x16)},
    {188, "ShareRegion", QT_TRANSLATE_NOOP("TMetaAction", "&Region"), nullptr, 0,
     KeyText("Ctrl+Shift+E"), kNoOwner, Image(Res::eRes_share_region_16x16)},
    {189, ""},
    {190, "ShareMonitor1", nullptr, "MonitorShareGroup", C},
    {191, "ShareMonitor2", nullptr, "MonitorShareGroup", C},
    {192, "ShareMonitor3", nullptr, "MonitorShareGroup", C},
    {193, "ShareMonitor4", nullptr, "MonitorShareGroup", C},
    {194, "ShareMonitor5", nullptr, "MonitorShareGroup", C},
    {195, "ShareOptionStandard", QT_TRANSLATE_NOOP("TMetaAction", "&Standard"), "ShareOptionDepth",
     C},
    {196, "ShareOptionGray", QT_TRANSLATE_NOOP("TMetaAction", "&Gray Scale"), "ShareOptionDepth",
     C},
    {197, "ShareOptionEnhanced", QT_TRANSLATE_NOOP("TMetaAction", "&Enhanced"), "ShareOptionDepth",
     C},
    {198, "ShareOptionTrue", QT_TRANSLATE_NOOP("TMetaAction", "&True"), "ShareOptionDepth", C},
    {199, "ShareOption28K", QT_TRANSLATE_NOOP("TMetaAction", "&28.8K Dial Up"), "ShareOptionSpeed",
     C},
    {200, "ShareOption56K", QT_TRANSLATE_NOOP("TMetaAction", "&56K Dial Up"), "ShareOptionSpeed",
     C},
    {201, "ShareOptionDSL", QT_TRANSLATE_NOOP("TMetaAction", "&DSL"), "ShareOptionSpeed", C},
    {202, "ShareOptionFastDSL", QT_TRANSLATE_NOOP("TMetaAction", "&Fast DSL"), "ShareOptionSpeed",
     C},
    {203, "ShareOptionCable", QT_TRANSLATE_NOOP("TMetaAction", "&Cable"), "ShareOptionSpeed", C},
    {204, "ShareOptionFastCable", QT_TRANSLATE_NOOP("TMetaAction", "F&ast Cable"),
     "ShareOptionSpeed", C},
    {205, "ShareOptionLAN", QT_TRANSLATE_NOOP("TMetaAction", "LAN/T1"), "ShareOptionSpeed", C},
    {206, "ShareOptionFullAll",
     QT_TRANSLATE_NOOP("TMetaAction", "Start &Desktop Sharing Full Screen for All"), nullptr, C},
    {207, "ShareOptionTransparent", QT_TRANSLATE_NOOP("TMetaAction", "Share &Transparent Windows"),
     nullptr, C},
    {208, "kAct_Share_Option_StopOnRestore",
     QT_TRANSLATE_NOOP("TMetaAction", "Stop Sharing on {OEM} Restore"), nullptr, C},
};

}  // namespace

const TFamily& SharingFamily() {
    static const TFamily family{Span(kRows), {}, {}, {}};
    return family;
}

}  // namespace MetaActionCatalogue
