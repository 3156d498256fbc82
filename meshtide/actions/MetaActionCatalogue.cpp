#include "meshtide/actions/MetaActionCatalogue.h"

#include <QVariant>

#include "meshtide/actions/catalogue/CatalogueRow.h"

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

void TMetaActionCatalogue::SetUserData(TMetaAction::TInfo& info, const QVariant& value) {
    info.setUserData(value);
}

bool TBuiltInMetaActionCatalogue::HasRow(int id) { return MetaActionCatalogue::HasRow(id); }

bool TBuiltInMetaActionCatalogue::FillRow(int id, TMetaAction::TInfo& info) const {
    QVariant data;
    if (!MetaActionCatalogue::BuildRow(id, info, data)) return false;
    if (data.isValid()) SetUserData(info, data);
    return true;
}
