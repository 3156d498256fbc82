// Joins into a webinar-sized roster: 10,000 participants one by one through
// the session manager's join slot, then one id list naming all of them, beside
// inserting the same records into a QHash by id. Prints joins per second with
// 1,000 and with 10,000 present and their ratio; a roster that searched its
// seen list or the id list from the front per participant would fall far
// below 1 at 10,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <cstdio>

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

namespace {

constexpr int kParticipants = 10000;
constexpr int kBatch = 1000;

struct TRecord {
    QString name;
    long databaseId;
};

// Nanoseconds for the joins of ids [first, first + kBatch).
qint64 JoinBatch(TSessionMgr& manager, int first) {
    QElapsedTimer timer;
    timer.start();
    for (int id = first; id < first + kBatch; ++id)
        manager.OnUserJoined(id, 100000 + id, QStringLiteral("user %1").arg(id), QString(), QString(), 0, 0);
    return timer.nsecsElapsed();
}

double PerSecond(int count, qint64 nanoseconds) { return nanoseconds > 0 ? count * 1e9 / double(nanoseconds) : 0; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TSessionMgr manager;

    const qint64 firstBatch = JoinBatch(manager, 1);
    qint64 lastBatch = 0;
    for (int first = kBatch + 1; first <= kParticipants; first += kBatch) lastBatch = JoinBatch(manager, first);

    TSessionMsg list(TSessionMsg::kCmd_UserIDList, 5 + 4 * kParticipants);
    for (quint32 id = 1; id <= quint32(kParticipants); ++id) list.AddParam(id);
    QElapsedTimer timer;
    timer.start();
    manager.fGroupMgr->HandleUserIDList(list);
    const qint64 listTime = timer.nsecsElapsed();

    QHash<long, TRecord> hash;
    timer.restart();
    for (int id = 1; id <= kParticipants; ++id) hash.insert(id, TRecord{QStringLiteral("user %1").arg(id), 100000 + id});
    const qint64 hashTime = timer.nsecsElapsed();
    benchmark::DoNotOptimize(hash);

    const double atThousand = PerSecond(kBatch, firstBatch);
    const double atTenThousand = PerSecond(kBatch, lastBatch);
    std::printf("joins/s with 1,000 present:  %.0f\n", atThousand);
    std::printf("joins/s with 10,000 present: %.0f\n", atTenThousand);
    std::printf("ratio 10,000 / 1,000:        %.2f (goal >= 0.70)\n", atThousand > 0 ? atTenThousand / atThousand : 0);
    std::printf("id list of %d ids:        %.2f ms\n", kParticipants, listTime / 1e6);
    std::printf("QHash inserts (reference):   %.0f per second\n", PerSecond(kParticipants, hashTime));
    std::printf("roster holds %d\n", manager.fGroupMgr->At(-1).GetCount(TSessionGroup::kUserTypeAll));
    return 0;
}
