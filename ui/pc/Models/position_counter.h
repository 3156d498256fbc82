#pragma once

namespace Models {

// Positions of entries taken in a fixed sequence: a configured position
// (anything but 0) is kept; the others count up from 1 in sequence order.
class PositionCounter {
public:
    int take(int configured) { return configured != 0 ? configured : m_Next++; }

private:
    int m_Next = 1;
};

}  // namespace Models
