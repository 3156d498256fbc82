// The table of the 623 resources and the lookups between number and name.

#include "meshtide/bvutils/Resources.h"

// The table is numbered without gaps, so a row's number is its place.
#define MESHTIDE_RESOURCE(number, identifier, name) \
    static_assert(TResources::eRes_##identifier == number, "resource rows are consecutive");
#include "meshtide/bvutils/ResourceTable.inc"
#undef MESHTIDE_RESOURCE

TResources::SResourceInfo TResources::fgResourceInfo[TResources::kResourceCount] = {
#define MESHTIDE_RESOURCE(number, identifier, name) {QStringLiteral(name)},
#include "meshtide/bvutils/ResourceTable.inc"
#undef MESHTIDE_RESOURCE
};

QString TResources::GetResourceName(EResources id) {
    if (id < 0 || id >= kResourceCount) return QString();
    return fgResourceInfo[id].name;
}

TResources::EResources TResources::GetResourceFromName(const QString& name) {
    const TResources* cache = Existing();
    const TNameMap* names = cache ? cache->fNameMap.load() : nullptr;
    return names ? names->value(name, eResNone) : eResNone;
}

void TResources::PublishNameMap() {
    auto* names = new TNameMap;
    for (int row = 0; row < kResourceCount; ++row)
        names->insert(fgResourceInfo[row].name, static_cast<EResources>(row));
    // Published once and kept for the process, like the singleton.
    fNameMap.store(names);
}
