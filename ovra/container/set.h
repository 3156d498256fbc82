#pragma once

#include "ovra/container/list.h"

namespace Ovra {
namespace Container {

// A list compared as a set: the same members in any order are equal.
template <class T>
class Set : public List<T> {
public:
    bool operator!=(const Set& other) const {
        if (this->Count() != other.Count()) return true;
        for (const T& wanted : other) {
            bool found = false;
            for (const T& mine : *this) {
                if (Detail::equalValues(mine, wanted)) {
                    found = true;
                    break;
                }
            }
            if (!found) return true;
        }
        return false;
    }
    bool operator==(const Set& other) const { return !(*this != other); }
};

}  // namespace Container
}  // namespace Ovra
