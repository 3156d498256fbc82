#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "ovra/events/object.h"
#include "ovra/events/timer.h"
#include "ovra/events/timestamp.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Transactions {

// When the records kept for late retransmissions fall due, under one timer
// for all: each deadline names its record by the hash it is filed under and
// its sequence number, and is handed to the expiry in the order they fall
// due. A record dropped early leaves its deadline, which then finds nothing.
class RecordDeadlines : public Events::Object {
public:
    using Expire = std::function<void(size_t hash, uint64_t sequence)>;

    explicit RecordDeadlines(Expire expire);
    ~RecordDeadlines() override;

    RecordDeadlines(const RecordDeadlines&) = delete;
    RecordDeadlines& operator=(const RecordDeadlines&) = delete;

    void add(const Events::TimeStamp& due, size_t hash, uint64_t sequence);
    void clear();

private:
    struct Deadline {
        Events::TimeStamp due;
        size_t hash;
        uint64_t sequence;
    };

    void cbTimer();
    void arm();

    Expire m_Expire;
    std::deque<Deadline> m_Deadlines;
    Events::Timer m_Timer;
};

// The hash a record is filed and named under: that of its branch's text.
size_t recordHash(const Bytes& branch);

// Erases the record a deadline names from a multimap of records filed by
// their hash, handing it to last before it goes; false when it went before.
template <class Records, class Last>
bool eraseRecord(Records& records, size_t hash, uint64_t sequence, Last last) {
    auto range = records.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.sequence != sequence) continue;
        last(it->second);
        records.erase(it);
        return true;
    }
    return false;
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
