#pragma once

#include <functional>
#include <utility>

#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"

namespace Meshtide::Test {

// An outgoing share that shows every report of the scraper thread to an
// observer, on that thread, before handling it as any share does.
class RecordingAppShare : public TAppShare {
public:
    using Observer = std::function<void(const TScraperReport&)>;

    RecordingAppShare(const QString& id, eAppShareType kind, Observer observer)
        : TAppShare(id, kind, nullptr), fObserver(std::move(observer)) {}

    unsigned scrapeCallback(TScraperReport& report) override {
        if (fObserver) fObserver(report);
        return TAppShare::scrapeCallback(report);
    }

private:
    const Observer fObserver;
};

}  // namespace Meshtide::Test
