#include "meshtide/bvutils/WorkCrew.h"

#include <algorithm>
#include <system_error>

namespace {

constexpr int kMostSharedHelpers = 3;

}  // namespace

TWorkCrew::TWorkCrew(int helpers) {
    try {
        for (int i = 0; i < helpers; ++i) fHelpers.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
        // Fewer threads: the caller's does the rest.
    }
}

TWorkCrew::~TWorkCrew() {
    {
        std::lock_guard<std::mutex> lock(fLock);
        fQuit = true;
    }
    fWake.notify_all();
    for (std::thread& helper : fHelpers) helper.join();
}

TWorkCrew& TWorkCrew::shared() {
    static TWorkCrew crew(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, kMostSharedHelpers));
    return crew;
}

void TWorkCrew::run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> serial(fJobLock);
    TJob job;
    job.count = count;
    job.work = &work;
    {
        std::lock_guard<std::mutex> lock(fLock);
        fJob = &job;
        ++fGeneration;
    }
    fWake.notify_all();
    job.drain();
    std::unique_lock<std::mutex> lock(fLock);
    // No helper joins the job from here on; those inside finish their part.
    fJob = nullptr;
    fDone.wait(lock, [&] { return job.working == 0; });
}

void TWorkCrew::TJob::drain() {
    for (int i = next++; i < count; i = next++) (*work)(i);
}

void TWorkCrew::serve() {
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(fLock);
    for (;;) {
        fWake.wait(lock, [&] { return fQuit || (fJob && fGeneration != seen); });
        if (fQuit) return;
        seen = fGeneration;
        TJob* job = fJob;
        ++job->working;
        lock.unlock();
        job->drain();
        lock.lock();
        if (--job->working == 0) fDone.notify_all();
    }
}
