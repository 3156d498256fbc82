#pragma once

#include <algorithm>

#include <QList>
#include <QPointer>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"

namespace PondrelTest {

// The action ids the provider lets through, in id order: what it offers for
// a source offering every id the core numbers (1 to 33, the free ones too).
// The provider's own source is given back after.
inline QList<int> idsLetThrough(Corlen::Actions::Provider& provider) {
    Corlen::Actions::Source everything;
    QList<Corlen::Actions::ActionData> all;
    for (int id = 1; id <= 33; ++id) all << Corlen::Actions::ActionData(id);
    everything.setActions(all);
    const QPointer<Corlen::Actions::Source> own = provider.getActionSource();
    provider.setActionSource(&everything);
    QList<int> ids;
    for (int row = 0; row < provider.getActionCount(); ++row) ids << provider.getAction(row)->getId();
    provider.setActionSource(own);
    return ids;
}

// The ids in id order.
inline QList<int> sortedIds(QList<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace PondrelTest
