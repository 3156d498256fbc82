#pragma once

#include "ovra/container/list.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Xml {

struct AttributeData;
struct ElementData;
class IndexPtr;

// A handle to a shared attribute node: copies are the same attribute.
class Attribute {
public:
    Attribute() : m_Data(nullptr) {}
    explicit Attribute(AttributeData* data);
    Attribute(const Attribute& other);
    Attribute& operator=(const Attribute& other);
    ~Attribute();

    static Attribute createNew(const Bytes& name, const Bytes& value, const Bytes& ns);

    bool isNull() const { return m_Data == nullptr; }
    Bytes Name() const;
    Bytes Value() const;
    Bytes Namespace() const;
    void setName(const Bytes& name);
    void setValue(const Bytes& value);
    void setNamespace(const Bytes& ns);

    AttributeData* data() const { return m_Data; }

private:
    AttributeData* m_Data;
};

// A handle to a shared element node: copies are the same element, and a
// change made through one shows through every copy and the tree holding it.
// Lookups take a name and a namespace; in getChild, getNextSibling and
// getAttribute an empty argument matches anything, in getCreateChild and
// removeAttribute only an empty value.
class Element {
public:
    Element() : m_Data(nullptr) {}
    explicit Element(ElementData* data);
    Element(const Element& other);
    Element& operator=(const Element& other);
    ~Element();

    static Element createNew(const Bytes& name, const Bytes& ns);

    bool isNull() const { return m_Data == nullptr; }
    Bytes Name() const;
    Bytes Namespace() const;
    Bytes Text() const;
    void setName(const Bytes& name);
    void setNamespace(const Bytes& ns);
    void setText(const Bytes& text);
    // Re-indexes this element in its parent after an outside change.
    void Touch();

    bool hasChildren() const;
    Container::List<Element> Children() const;
    Container::List<Attribute> Attributes() const;

    ElementData* Parent() const;
    Element ParentNode() const;
    // Sets the parent link alone; neither child list changes.
    void setParent(ElementData* parent);

    Element appendChild(const Bytes& name, const Bytes& ns);
    // Links a parentless element itself, or a shallow copy of one that
    // already has a parent.
    Element appendChild(const Element& element);
    Element Clone() const;

    Element getChild(const Bytes& name, const Bytes& ns) const;
    Element getNextSibling(const Bytes& name, const Bytes& ns) const;
    Element getCreateChild(const Bytes& name, const Bytes& ns);

    Attribute getAttribute(const Bytes& name, const Bytes& ns) const;
    Attribute getCreateAttribute(const Bytes& name, const Bytes& ns);
    // The argument order is name, value, namespace.
    Attribute setAttribute(const Bytes& name, const Bytes& value, const Bytes& ns);
    // Adds one without looking for an attribute of that name and namespace:
    // for a reader that knows it is new.
    Attribute appendAttribute(const Bytes& name, const Bytes& value, const Bytes& ns);
    bool removeAttribute(const Bytes& name, const Bytes& ns);
    bool removeAttribute(const Attribute& attribute);

    // Unlinks this element from its parent; the handle keeps the node.
    void Remove();

    // One index slot (0) that is told when children come and go.
    bool setIndex(int slot, IndexPtr* index);
    bool removeIndex(int slot);
    IndexPtr* getIndex(int slot);
    const IndexPtr* getIndex(int slot) const;

    ElementData* data() const { return m_Data; }

private:
    void appendNode(const Element& child);
    void reindexInParent();

    ElementData* m_Data;
};

// The five markup characters replaced by their entity references.
Bytes Escape(const Bytes& text);
// Without leading and trailing space, tab, CR and LF; null when nothing is left.
Bytes Normalize(const Bytes& text);

}  // namespace Xml

namespace Container {
template <>
struct CachedListStorage<Xml::Element> : std::true_type {};
template <>
struct CachedListStorage<Xml::Attribute> : std::true_type {};
}  // namespace Container
}  // namespace Ovra
