#include "meshtide/actions/MetaActionCatalogue.h"

namespace {
const TMetaActionCatalogue* fgInstalled = nullptr;
}

TMetaActionCatalogue::~TMetaActionCatalogue() = default;

const TMetaActionCatalogue& TMetaActionCatalogue::Current() {
    static const TBuiltInMetaActionCatalogue builtIn;
    return fgInstalled ? *fgInstalled : builtIn;
}

void TMetaActionCatalogue::Install(const TMetaActionCatalogue* catalogue) {
    fgInstalled = catalogue;
}

bool TBuiltInMetaActionCatalogue::HasRow(int id) {
    if (id < 1 || id > 354) return false;
    switch (id) {
    case 32: case 39: case 46: case 180: case 209: case 309:
        return false;
    default:
        return true;
    }
}

bool TBuiltInMetaActionCatalogue::FillRow(int id, TMetaAction::TInfo&) const {
    return HasRow(id);
}
