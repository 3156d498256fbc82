#pragma once

#include <QList>

#include "meshtide/actions/MetaActionCatalogue.h"

namespace Meshtide {
namespace Test {

// A few rows shaped like the built-in ones, and a record of what was asked.
class TestCatalogue : public TMetaActionCatalogue {
public:
    enum Id {
        kFullScreen = 21,   // checkable, no group, no type-2 text, "Ctrl+F"
        kStatusA = 56,      // three members of kStatusGroup
        kStatusB = 57,
        kStatusC = 58,
        kStatusOff = 59,    // in the group, then made not checkable
        kMuteMic = 62,      // checkable, disabled, with type-1 and type-2 texts
        kTools = 100,       // a checkable owner
        kPen = 101,         // owned by kTools, hands it its images
        kShapes = 102,      // a checkable owner
        kLine = 103,        // owned by kShapes, hands it its images
        kRetarget = 110,    // checkable, retargetable
        kSticky = 111,      // checkable, not retargetable
        kPlain = 120,       // neither checkable nor grouped
    };
    static const char* const kStatusGroup;

    // Serves the rows to the registry for the rest of the process.
    static TestCatalogue& Install();

    bool FillRow(int id, TMetaAction::TInfo& info) const override;

    mutable QList<int> asked;
};

}  // namespace Test
}  // namespace Meshtide
