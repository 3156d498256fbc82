#pragma once

#include <cstddef>

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/presence/pidf_common.h"
#include "ovra/presence/record.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

// The reading that tuples, persons and devices share; not exported.
namespace Ovra {
namespace Presence {
namespace Detail {

// A child's name and namespace, taken once for every comparison its reader
// makes.
class ChildName {
public:
    explicit ChildName(const Xml::Element& child)
        : m_Name(child.Name()), m_Namespace(child.Namespace()) {}
    bool is(const char* name, const char* ns) const { return m_Name == name && m_Namespace == ns; }

private:
    Bytes m_Name;
    Bytes m_Namespace;
};

// A child whose text is the value of a record's field.
template <class D>
struct TextChild {
    const char* name;
    const char* ns;
    Bytes D::*field;
};

// Fills a fresh record from an item's element: its id, then each child to
// the first text field or to the item's own reader (special: true when it
// took the child), a data-model timestamp, and what is left kept as
// unrecognised. False when the handle already has a record or the element
// is null.
template <class D, std::size_t N, class Special>
bool readItem(RecordRef<D>& record, const Xml::Element& element, const TextChild<D> (&texts)[N],
              Special special) {
    if (record || element.isNull()) return false;
    record.create();
    D& d = *record;
    d.m_Id = readId(element);
    const Container::List<Xml::Element> children = element.Children();
    for (const Xml::Element& child : children) {
        const ChildName name(child);
        bool taken = false;
        for (const TextChild<D>& text : texts) {
            if (!name.is(text.name, text.ns)) continue;
            d.*text.field = child.Text();
            taken = true;
            break;
        }
        if (taken || special(d, name, child)) continue;
        if (name.is("timestamp", Namespaces::kDataModel))
            d.m_Timestamp.parseDate(child.Text());
        else
            d.m_Unrecognised.Append(child);
    }
    return true;
}

}  // namespace Detail
}  // namespace Presence
}  // namespace Ovra
