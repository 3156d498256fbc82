/*
 * Keeps deadlines sorted by due time and runs one timer for the front one. Adding an entry sorts
 * it in and arms the timer; when that fires, the entries now due go to the expiry callback and the
 * timer is armed for the next. Entries are named by the same hash that files the records.
 */
#include "ovra/sip/transactions/record_deadlines.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Ovra {
namespace Sip {
namespace Transactions {

namespace {

bool earlier(const Events::TimeStamp& a, const Events::TimeStamp& b) {
    return a.seconds() != b.seconds() ? a.seconds() < b.seconds() : a.microseconds() < b.microseconds();
}

}  // namespace

size_t recordHash(const Bytes& branch) {
    return std::hash<std::string_view>()(
        branch.isEmpty() ? std::string_view() : std::string_view(branch.Ptr(), static_cast<size_t>(branch.Length())));
}

RecordDeadlines::RecordDeadlines(Expire expire) : m_Expire(std::move(expire)) {
    Events::Connect(m_Timer.TimeoutSignal(), this, &RecordDeadlines::cbTimer);
}

RecordDeadlines::~RecordDeadlines() = default;

void RecordDeadlines::add(const Events::TimeStamp& due, size_t hash, uint64_t sequence) {
    const Deadline deadline{due, hash, sequence};
    // Records of one kind wait the same time: nearly always the latest.
    const auto at = std::upper_bound(m_Deadlines.begin(), m_Deadlines.end(), deadline,
                                     [](const Deadline& a, const Deadline& b) { return earlier(a.due, b.due); });
    const bool first = at == m_Deadlines.begin();
    m_Deadlines.insert(at, deadline);
    // arm leaves a running timer alone, so it is stopped here for a new earliest deadline to take
    // effect.
    if (first) m_Timer.Stop(true);
    arm();
}

void RecordDeadlines::clear() {
    m_Timer.Stop(true);
    m_Deadlines.clear();
}

void RecordDeadlines::cbTimer() {
    while (!m_Deadlines.empty() && m_Deadlines.front().due.isDue()) {
        // Copied and popped before the call: the expiry may add or clear deadlines, which would
        // invalidate a reference into the deque.
        const Deadline due = m_Deadlines.front();
        m_Deadlines.pop_front();
        m_Expire(due.hash, due.sequence);
    }
    arm();
}

void RecordDeadlines::arm() {
    if (m_Deadlines.empty() || m_Timer.IsRunning()) return;
    const long long left = m_Deadlines.front().due.MillisecondsLeft();
    // An overdue front gives 0; a negative count cast to unsigned would become a very long wait.
    m_Timer.SetTimeout(left > 0 ? static_cast<unsigned int>(left) : 0);
    m_Timer.Start();
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
