#include "tests/meshtide/actions/test_catalogue.h"

namespace Meshtide {
namespace Test {

namespace {
using Info = TMetaAction::TInfo;
}

const char* const TestCatalogue::kStatusGroup = "userStatus";

TestCatalogue& TestCatalogue::Install() {
    static TestCatalogue catalogue;
    TMetaActionCatalogue::Install(&catalogue);
    return catalogue;
}

bool TestCatalogue::FillRow(int id, Info& info) const {
    asked.append(id);
    switch (id) {
    case kFullScreen:
        info.setName("FullScreenMode");
        info.setDisplayName("&Full Screen", Info::kDisplay_Normal);
        info.setHotKey(QKeySequence("Ctrl+F"));
        info.setCheckable(true);
        return true;
    case kStatusA:
    case kStatusB:
    case kStatusC:
        info.setName(QString("Status%1").arg(id));
        info.setDisplayName(QString("Status %1").arg(id), Info::kDisplay_Normal);
        info.setGroup(kStatusGroup);
        return true;
    case kStatusOff:
        info.setName("StatusOff");
        info.setGroup(kStatusGroup);
        info.setCheckable(false);
        return true;
    case kMuteMic:
        info.setName("MuteMyMic");
        info.setDisplayName("Mute &Microphone", Info::kDisplay_Normal);
        info.setHotKey(QKeySequence("Ctrl+M"));
        info.setCheckable(true);
        info.setDefaultEnabled(false);
        info.setDisplayName("Unmute &Microphone", Info::kDisplay_Checked);
        info.setToolTipText("Mute My Microphone", Info::kDisplay_Normal);
        info.setToolTipText("Microphone Not Enabled", Info::kDisplay_Disabled);
        info.setToolTipText("Unmute My Microphone", Info::kDisplay_Checked);
        return true;
    case kTools:
    case kShapes:
        info.setName(id == kTools ? "Tools" : "Shapes");
        info.setCheckable(true);
        info.setImage(TButtonImageSet(TResources::EResources(162), 1), Info::kDisplay_Normal);
        return true;
    case kPen:
    case kLine:
        info.setName(id == kPen ? "Pen" : "Line");
        info.setCheckable(true);
        info.setOwningID(id == kPen ? kTools : kShapes);
        info.setShouldUpdateOwningIDImage(true);
        info.setImage(TButtonImageSet(TResources::EResources(171), 1), Info::kDisplay_Normal);
        info.setImage(TButtonImageSet(TResources::EResources(172), 1), Info::kDisplay_Checked);
        return true;
    case kRetarget:
    case kSticky:
        info.setName(id == kRetarget ? "Retarget" : "Sticky");
        info.setCheckable(true);
        info.setRetargetable(id == kRetarget);
        return true;
    case kPlain:
        info.setName("Plain");
        info.setDisplayName("Plain", Info::kDisplay_Normal);
        return true;
    default:
        return false;
    }
}

}  // namespace Test
}  // namespace Meshtide
