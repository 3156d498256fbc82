#pragma once

#include <unordered_map>

namespace Ovra {
namespace Sip {

// Objects watched by address only, so the watch never keeps one alive; an
// address may be watched more than once. Hashed, so that an answer takes
// its transaction off the watch at the same cost however many are watched.
class AddressWatch {
public:
    void Append(const void* address) {
        ++m_Counts[address];
        ++m_Total;
    }
    // Every entry of the address; how many there were.
    unsigned int Remove(const void* address) {
        const auto it = m_Counts.find(address);
        if (it == m_Counts.end()) return 0;
        const unsigned int removed = it->second;
        m_Counts.erase(it);
        m_Total -= removed;
        return removed;
    }
    bool Contains(const void* address) const { return m_Counts.count(address) > 0; }
    unsigned int Count() const { return m_Total; }
    bool isEmpty() const { return m_Total == 0; }
    void Clear() {
        m_Counts.clear();
        m_Total = 0;
    }

private:
    std::unordered_map<const void*, unsigned int> m_Counts;
    unsigned int m_Total = 0;
};

}  // namespace Sip
}  // namespace Ovra
