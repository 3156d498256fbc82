#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads kept for splitting one large piece of work into parts: the
// caller's thread works alongside them, each taking the next part when done
// with its last. One job at a time; callers of any thread wait their turn.
class TWorkCrew {
public:
    // Up to helpers threads; fewer when the system gives no more.
    explicit TWorkCrew(int helpers);
    ~TWorkCrew();
    TWorkCrew(const TWorkCrew&) = delete;
    TWorkCrew& operator=(const TWorkCrew&) = delete;

    // The library's crew: up to three helpers, fewer on a smaller machine.
    static TWorkCrew& shared();

    // Calls work(i) for every i below count and returns when all are done.
    void run(int count, const std::function<void(int)>& work);

private:
    struct TJob {
        int count = 0;
        const std::function<void(int)>* work = nullptr;
        std::atomic<int> next{0};
        int working = 0;  // helpers inside the job, under fLock
        void drain();
    };

    void serve();

    std::mutex fJobLock;
    std::mutex fLock;
    std::condition_variable fWake;
    std::condition_variable fDone;
    TJob* fJob = nullptr;
    unsigned long long fGeneration = 0;
    bool fQuit = false;
    std::vector<std::thread> fHelpers;
};
