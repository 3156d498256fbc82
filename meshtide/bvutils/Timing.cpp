#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace {

std::atomic<double> fgScale{1.0};

// Built on first use, so intervals of any file may register during static
// initialisation.
struct TRegistry {
    QMutex fLock;
    std::vector<const TTiming::TInterval*> fIntervals;
};

TRegistry& registry() {
    static TRegistry instance;
    return instance;
}

}  // namespace

TTiming::TInterval::TInterval(const char* name, qint64 milliseconds)
    : fName(name), fMilliseconds(milliseconds) {
    TRegistry& r = registry();
    TMutexLocker lock(&r.fLock);
    r.fIntervals.push_back(this);
}

qint64 TTiming::TInterval::Milliseconds() const { return Scaled(fMilliseconds); }

int TTiming::TInterval::Interval() const {
    return int(qMin<qint64>(Milliseconds(), std::numeric_limits<int>::max()));
}

double TTiming::Scale() { return fgScale.load(); }

void TTiming::SetScale(double factor) {
    if (factor > 0) fgScale.store(factor);
}

qint64 TTiming::Scaled(qint64 milliseconds) {
    return qMax<qint64>(1, qint64(std::llround(double(milliseconds) * Scale())));
}

const TTiming::TInterval* TTiming::Find(const QString& name) {
    TRegistry& r = registry();
    TMutexLocker lock(&r.fLock);
    for (const TInterval* interval : r.fIntervals) {
        if (name == QLatin1String(interval->Name())) return interval;
    }
    return nullptr;
}
