#pragma once

#include <QList>
#include <QString>

#include <algorithm>

namespace Models {

// Positions of entries taken in a fixed sequence: a configured position
// (anything but 0) is kept; the others count up from 1 in sequence order.
class PositionCounter {
public:
    int take(int configured) { return configured != 0 ? configured : m_Next++; }

private:
    int m_Next = 1;
};

// For lists of configured entries with `type`, `order` and `confName`.
// Stable, so entries with equal positions keep their sequence.
template <typename Entry>
void sortByPosition(QList<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return less(a, b); });
}

// The first entry with that configuration name, or null.
template <typename Entry>
const Entry* entryNamed(const QList<Entry>& entries, const QString& confName) {
    for (const Entry& entry : entries)
        if (entry.confName == confName) return &entry;
    return nullptr;
}

// The first entry of that type, or null.
template <typename Entry, typename Type>
const Entry* entryOfType(const QList<Entry>& entries, Type type) {
    for (const Entry& entry : entries)
        if (entry.type == type) return &entry;
    return nullptr;
}

}  // namespace Models
