#pragma once

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Xml {

class Element;

// An outside user's index of an element's children, kept up to date by the
// element: Add when a child arrives or must be indexed again, Remove when it
// is about to leave or must be indexed again.
class IndexPtr : public Core::RefCountable {
public:
    virtual void Add(const Element& child) = 0;
    virtual void Remove(const Element& child) = 0;
};

}  // namespace Xml
}  // namespace Ovra
