#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

// A registry of transactions in registration order, filed by the branch of
// their request so that a message is compared only with the transactions
// of its branch. Under load the stack holds every answered request until
// its timer J: hundreds of thousands of members, which a walk over all of
// them per message cannot keep up with. The INVITE sessions' dialogs are
// filed the same way, by their Call-ID.
//
// A member whose branch is not known yet (no request, no Via) is unfiled:
// every lookup considers it, and files it once its branch shows. Lookups
// keep the meaning of a walk over the whole list: over the members as they
// were when the lookup began, the first in registration order that takes
// the message wins; a member can only take a message of its own branch.
template <class T>
class TransactionRegistry {
public:
    using Member = Core::Refcounting::SmartPtr<T>;
    // The branch under which a member is filed, as the lookups spell it;
    // empty when not known yet.
    using KeyOf = Bytes (*)(const T&);

    explicit TransactionRegistry(KeyOf keyOf) : m_KeyOf(keyOf) {}

    TransactionRegistry(const TransactionRegistry&) = delete;
    TransactionRegistry& operator=(const TransactionRegistry&) = delete;

    // Appends even a member that is there already.
    void Append(const Member& member) {
        if (member.isNull()) return;
        const uint64_t sequence = m_Next++;
        const Bytes key = m_KeyOf(*member.Raw());
        m_Entries.emplace(sequence, Entry{member, key});
        m_Sequences.emplace(member.Raw(), sequence);
        file(sequence, key);
    }

    // Every entry of the member; how many there were.
    unsigned int Remove(const Member& member) {
        if (member.isNull()) return 0;
        auto range = m_Sequences.equal_range(member.Raw());
        std::vector<uint64_t> sequences;
        for (auto it = range.first; it != range.second; ++it) sequences.push_back(it->second);
        m_Sequences.erase(range.first, range.second);
        for (uint64_t sequence : sequences) {
            auto entry = m_Entries.find(sequence);
            unfile(sequence, entry->second.key);
            // The member may go with its entry: erased last.
            const Member held = entry->second.member;
            m_Entries.erase(entry);
        }
        return static_cast<unsigned int>(sequences.size());
    }

    bool Contains(const Member& member) const {
        return !member.isNull() && m_Sequences.count(member.Raw()) > 0;
    }
    unsigned int Count() const { return static_cast<unsigned int>(m_Entries.size()); }
    bool isEmpty() const { return m_Entries.empty(); }

    void Clear() {
        std::map<uint64_t, Entry> entries;
        entries.swap(m_Entries);
        m_Filed.clear();
        m_Unfiled.clear();
        m_Sequences.clear();
    }

    // Files the member's entries again under its current branch; nothing
    // for one that is not registered.
    void refile(const Member& member) { refile(member.Raw()); }
    void refile(const T* member) {
        if (!member) return;
        auto range = m_Sequences.equal_range(member);
        for (auto it = range.first; it != range.second; ++it) {
            Entry& entry = m_Entries.find(it->second)->second;
            const Bytes key = m_KeyOf(*member);
            if (key == entry.key) continue;
            unfile(it->second, entry.key);
            entry.key = key;
            file(it->second, key);
        }
    }

    // Every member in registration order.
    std::vector<Member> members() const {
        std::vector<Member> all;
        all.reserve(m_Entries.size());
        for (const auto& entry : m_Entries) all.push_back(entry.second.member);
        return all;
    }

    // The first member, in registration order, of the branch's members and
    // the unfiled ones for which takes(member) holds; null for none.
    Member findFirst(const Bytes& key, const std::function<bool(const T&)>& takes) {
        fileTheUnfiled();
        std::vector<Member> candidates;
        const std::vector<uint64_t>* filed = nullptr;
        if (!key.isEmpty()) {
            auto bucket = m_Filed.find(key);
            if (bucket != m_Filed.end()) filed = &bucket->second;
        }
        const size_t filedCount = filed ? filed->size() : 0;
        candidates.reserve(filedCount + m_Unfiled.size());
        size_t a = 0, b = 0;
        while (a < filedCount || b < m_Unfiled.size()) {
            const bool fromFiled =
                b == m_Unfiled.size() || (a < filedCount && (*filed)[a] < m_Unfiled[b]);
            const uint64_t sequence = fromFiled ? (*filed)[a++] : m_Unfiled[b++];
            candidates.push_back(m_Entries.find(sequence)->second.member);
        }
        for (const Member& candidate : candidates) {
            ++m_Examined;
            if (takes(*candidate.Raw())) return candidate;
        }
        return Member();
    }

    // How many members the lookups have offered a message to so far.
    uint64_t examined() const { return m_Examined; }

private:
    struct Entry {
        Member member;
        Bytes key;
    };
    struct KeyHash {
        size_t operator()(const Bytes& key) const {
            return std::hash<std::string_view>()(
                std::string_view(key.Ptr(), static_cast<size_t>(key.Length())));
        }
    };

    static void insertSorted(std::vector<uint64_t>& sequences, uint64_t sequence) {
        // New members are the latest, so this is mostly an append.
        if (sequences.empty() || sequences.back() < sequence) {
            sequences.push_back(sequence);
            return;
        }
        sequences.insert(std::lower_bound(sequences.begin(), sequences.end(), sequence), sequence);
    }
    static void eraseSorted(std::vector<uint64_t>& sequences, uint64_t sequence) {
        auto it = std::lower_bound(sequences.begin(), sequences.end(), sequence);
        if (it != sequences.end() && *it == sequence) sequences.erase(it);
    }

    void file(uint64_t sequence, const Bytes& key) {
        insertSorted(key.isEmpty() ? m_Unfiled : m_Filed[key], sequence);
    }
    void unfile(uint64_t sequence, const Bytes& key) {
        if (key.isEmpty()) {
            eraseSorted(m_Unfiled, sequence);
            return;
        }
        auto bucket = m_Filed.find(key);
        if (bucket == m_Filed.end()) return;
        eraseSorted(bucket->second, sequence);
        if (bucket->second.empty()) m_Filed.erase(bucket);
    }
    void fileTheUnfiled() {
        for (size_t i = 0; i < m_Unfiled.size();) {
            const uint64_t sequence = m_Unfiled[i];
            Entry& entry = m_Entries.find(sequence)->second;
            const Bytes key = m_KeyOf(*entry.member.Raw());
            if (key.isEmpty()) {
                ++i;
                continue;
            }
            m_Unfiled.erase(m_Unfiled.begin() + static_cast<std::ptrdiff_t>(i));
            entry.key = key;
            insertSorted(m_Filed[key], sequence);
        }
    }

    std::map<uint64_t, Entry> m_Entries;
    std::unordered_map<Bytes, std::vector<uint64_t>, KeyHash> m_Filed;
    std::vector<uint64_t> m_Unfiled;
    std::unordered_multimap<const T*, uint64_t> m_Sequences;
    uint64_t m_Next = 0;
    uint64_t m_Examined = 0;
    KeyOf m_KeyOf;
};

}  // namespace Sip
}  // namespace Ovra
