#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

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

// Records kept for late retransmissions, filed by the hash of a key (a
// branch, a Call-ID) and dropped when their deadline comes, after they are
// handed to the expiry.
template <class Record>
class RecordStore {
public:
    using Expired = std::function<void(const Record&)>;

    explicit RecordStore(Expired expired = nullptr)
        : m_Expired(std::move(expired)),
          m_Deadlines([this](size_t hash, uint64_t sequence) { drop(hash, sequence); }) {}

    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    void file(const Bytes& key, Record record, const Events::TimeStamp& due) {
        const size_t hash = recordHash(key);
        const uint64_t sequence = m_Next++;
        m_Records.emplace(hash, Entry{sequence, std::move(record)});
        m_Deadlines.add(due, hash, sequence);
    }
    // The first record filed under the key for which takes holds; null for none.
    template <class Takes>
    const Record* find(const Bytes& key, Takes takes) const {
        if (m_Records.empty()) return nullptr;
        auto range = m_Records.equal_range(recordHash(key));
        for (auto it = range.first; it != range.second; ++it)
            if (takes(it->second.record)) return &it->second.record;
        return nullptr;
    }
    // Drops a record that find gave, before its deadline.
    void erase(const Bytes& key, const Record* record) {
        auto range = m_Records.equal_range(recordHash(key));
        for (auto it = range.first; it != range.second; ++it) {
            if (&it->second.record != record) continue;
            m_Records.erase(it);
            return;
        }
    }
    bool isEmpty() const { return m_Records.empty(); }
    void clear() {
        m_Deadlines.clear();
        m_Records.clear();
    }

private:
    struct Entry {
        uint64_t sequence;
        Record record;
    };

    void drop(size_t hash, uint64_t sequence) {
        auto range = m_Records.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.sequence != sequence) continue;
            if (m_Expired) m_Expired(it->second.record);
            m_Records.erase(it);
            return;
        }
    }

    std::unordered_multimap<size_t, Entry> m_Records;
    uint64_t m_Next = 0;
    Expired m_Expired;
    RecordDeadlines m_Deadlines;
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
