#include "ovra/xml/element.h"

#include <new>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/core/memory.h"
#include "ovra/core/refcount.h"
#include "ovra/xml/index.h"

OVRA_LOG_SOURCE("ovra/xml/element")

namespace Ovra {
namespace Xml {

// Nodes come from the block cache: a parse builds hundreds and a tree is
// dropped whole.
struct AttributeData {
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept { ovra_cached_free(p, size); }

    int m_RefCount = 0;
    Bytes m_Namespace;
    Bytes m_Name;
    Bytes m_Value;
};

struct ElementData {
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept { ovra_cached_free(p, size); }

    ~ElementData();
    void ReindexAll(int idx);

    int m_RefCount = 0;
    Bytes m_Namespace;
    Bytes m_Name;
    Bytes m_Text;
    Container::List<Attribute> m_Attributes;
    Container::List<Element> m_Children;
    ElementData* m_Parent = nullptr;
    Core::Refcounting::SmartPtr<IndexPtr> m_Index[1];
};

namespace {

void* takeBlock(size_t size) {
    if (void* p = ovra_cached_alloc(size)) return p;
    throw std::bad_alloc();
}

// Nodes whose last handle went while another node was being destroyed. They
// wait here (linked through their dead parent field) so that freeing a deep
// tree is a loop instead of a recursion as deep as the tree.
OVRA_FAST_THREAD_LOCAL ElementData* tPending = nullptr;
OVRA_FAST_THREAD_LOCAL bool tDestroying = false;

void destroyNode(ElementData* node) {
    if (tDestroying) {
        node->m_Parent = tPending;
        tPending = node;
        return;
    }
    tDestroying = true;
    delete node;
    while (tPending) {
        ElementData* next = tPending;
        tPending = next->m_Parent;
        next->m_Parent = nullptr;
        delete next;
    }
    tDestroying = false;
}

bool matches(const Bytes& wanted, const Bytes& value) { return wanted.isEmpty() || wanted == value; }

}  // namespace

void* AttributeData::operator new(size_t size) { return takeBlock(size); }
void* ElementData::operator new(size_t size) { return takeBlock(size); }

ElementData::~ElementData() {
    // Children that other handles keep become parentless; a clone shares its
    // original's children and must not cut their link to the original.
    for (const Element& child : static_cast<const Container::List<Element>&>(m_Children))
        if (child.data() && child.data()->m_Parent == this) child.data()->m_Parent = nullptr;
    m_Index[0] = nullptr;
}

// Attribute ---------------------------------------------------------------------

Attribute::Attribute(AttributeData* data) : m_Data(data) {
    if (m_Data) ++m_Data->m_RefCount;
}

Attribute::Attribute(const Attribute& other) : m_Data(other.m_Data) {
    if (m_Data) ++m_Data->m_RefCount;
}

Attribute& Attribute::operator=(const Attribute& other) {
    if (other.m_Data == m_Data) return *this;
    if (other.m_Data) ++other.m_Data->m_RefCount;
    AttributeData* old = m_Data;
    m_Data = other.m_Data;
    if (old && --old->m_RefCount == 0) delete old;
    return *this;
}

Attribute::~Attribute() {
    if (m_Data && --m_Data->m_RefCount == 0) delete m_Data;
}

Attribute Attribute::createNew(const Bytes& name, const Bytes& value, const Bytes& ns) {
    auto* data = new AttributeData;
    data->m_Name = name;
    data->m_Value = value;
    data->m_Namespace = ns;
    return Attribute(data);
}

Bytes Attribute::Name() const { return m_Data ? m_Data->m_Name : Bytes(); }
Bytes Attribute::Value() const { return m_Data ? m_Data->m_Value : Bytes(); }
Bytes Attribute::Namespace() const { return m_Data ? m_Data->m_Namespace : Bytes(); }

void Attribute::setName(const Bytes& name) {
    if (m_Data) m_Data->m_Name = name;
}
void Attribute::setValue(const Bytes& value) {
    if (m_Data) m_Data->m_Value = value;
}
void Attribute::setNamespace(const Bytes& ns) {
    if (m_Data) m_Data->m_Namespace = ns;
}

// Element handles -------------------------------------------------------------------

Element::Element(ElementData* data) : m_Data(data) {
    if (m_Data) ++m_Data->m_RefCount;
}

Element::Element(const Element& other) : m_Data(other.m_Data) {
    if (m_Data) ++m_Data->m_RefCount;
}

Element& Element::operator=(const Element& other) {
    if (other.m_Data == m_Data) return *this;
    if (other.m_Data) ++other.m_Data->m_RefCount;
    ElementData* old = m_Data;
    m_Data = other.m_Data;
    if (old && --old->m_RefCount == 0) destroyNode(old);
    return *this;
}

Element::~Element() {
    if (m_Data && --m_Data->m_RefCount == 0) destroyNode(m_Data);
}

Element Element::createNew(const Bytes& name, const Bytes& ns) {
    auto* data = new ElementData;
    data->m_Name = name;
    data->m_Namespace = ns;
    return Element(data);
}

Bytes Element::Name() const { return m_Data ? m_Data->m_Name : Bytes(); }
Bytes Element::Namespace() const { return m_Data ? m_Data->m_Namespace : Bytes(); }
Bytes Element::Text() const { return m_Data ? m_Data->m_Text : Bytes(); }

void Element::setName(const Bytes& name) {
    if (!m_Data) return;
    m_Data->m_Name = name;
    reindexInParent();
}

void Element::setNamespace(const Bytes& ns) {
    if (!m_Data) return;
    m_Data->m_Namespace = ns;
    reindexInParent();
}

void Element::setText(const Bytes& text) {
    if (!m_Data) return;
    m_Data->m_Text = text;
    reindexInParent();
}

void Element::Touch() { reindexInParent(); }

void Element::reindexInParent() {
    if (!m_Data || !m_Data->m_Parent) return;
    IndexPtr* index = m_Data->m_Parent->m_Index[0].Raw();
    if (!index) return;
    index->Remove(*this);
    index->Add(*this);
}

bool Element::hasChildren() const { return m_Data && !m_Data->m_Children.isEmpty(); }

Container::List<Element> Element::Children() const {
    return m_Data ? m_Data->m_Children : Container::List<Element>();
}

Container::List<Attribute> Element::Attributes() const {
    return m_Data ? m_Data->m_Attributes : Container::List<Attribute>();
}

ElementData* Element::Parent() const { return m_Data ? m_Data->m_Parent : nullptr; }

Element Element::ParentNode() const { return Element(Parent()); }

void Element::setParent(ElementData* parent) {
    if (m_Data) m_Data->m_Parent = parent;
}

void Element::appendNode(const Element& child) {
    if (!m_Data->m_Children.Append(child)) return;
    child.m_Data->m_Parent = m_Data;
    if (IndexPtr* index = m_Data->m_Index[0].Raw()) index->Add(child);
}

Element Element::appendChild(const Bytes& name, const Bytes& ns) {
    if (!m_Data) return Element();
    Element child = createNew(name, ns);
    appendNode(child);
    return child;
}

Element Element::appendChild(const Element& element) {
    if (!m_Data || element.isNull()) return Element();
    Element child = element.Clone();
    appendNode(child);
    return child;
}

Element Element::Clone() const {
    if (!m_Data) return Element();
    if (!m_Data->m_Parent) return *this;
    auto* copy = new ElementData;
    copy->m_Namespace = m_Data->m_Namespace;
    copy->m_Name = m_Data->m_Name;
    copy->m_Text = m_Data->m_Text;
    copy->m_Attributes = m_Data->m_Attributes;
    copy->m_Children = m_Data->m_Children;
    copy->m_Index[0] = m_Data->m_Index[0];
    return Element(copy);
}

Element Element::getChild(const Bytes& name, const Bytes& ns) const {
    if (!m_Data) return Element();
    for (const Element& child : static_cast<const Container::List<Element>&>(m_Data->m_Children)) {
        if (matches(name, child.m_Data->m_Name) && matches(ns, child.m_Data->m_Namespace))
            return child;
    }
    return Element();
}

Element Element::getNextSibling(const Bytes& name, const Bytes& ns) const {
    if (!m_Data || !m_Data->m_Parent) return Element();
    const Container::List<Element>& siblings = m_Data->m_Parent->m_Children;
    bool passed = false;
    for (const Element& sibling : siblings) {
        if (!passed) {
            passed = sibling.m_Data == m_Data;
            continue;
        }
        if (matches(name, sibling.m_Data->m_Name) && matches(ns, sibling.m_Data->m_Namespace))
            return sibling;
    }
    return Element();
}

Element Element::getCreateChild(const Bytes& name, const Bytes& ns) {
    if (!m_Data) return Element();
    for (const Element& child : static_cast<const Container::List<Element>&>(m_Data->m_Children)) {
        if (child.m_Data->m_Name == name && child.m_Data->m_Namespace == ns) return child;
    }
    return appendChild(name, ns);
}

Attribute Element::getAttribute(const Bytes& name, const Bytes& ns) const {
    if (!m_Data) return Attribute();
    for (const Attribute& a : static_cast<const Container::List<Attribute>&>(m_Data->m_Attributes)) {
        if (a.data()->m_Name == name && matches(ns, a.data()->m_Namespace)) return a;
    }
    return Attribute();
}

Attribute Element::getCreateAttribute(const Bytes& name, const Bytes& ns) {
    if (!m_Data) return Attribute();
    Attribute found = getAttribute(name, ns);
    if (!found.isNull()) return found;
    return appendAttribute(name, Bytes(), ns);
}

Attribute Element::appendAttribute(const Bytes& name, const Bytes& value, const Bytes& ns) {
    if (!m_Data) return Attribute();
    Attribute created = Attribute::createNew(name, value, ns);
    m_Data->m_Attributes.Append(created);
    return created;
}

Attribute Element::setAttribute(const Bytes& name, const Bytes& value, const Bytes& ns) {
    Attribute a = getCreateAttribute(name, ns);
    a.setValue(value);
    return a;
}

bool Element::removeAttribute(const Bytes& name, const Bytes& ns) {
    if (!m_Data || m_Data->m_Attributes.isEmpty()) return false;
    for (auto it = m_Data->m_Attributes.begin(); it != m_Data->m_Attributes.end(); ++it) {
        if (it->data()->m_Name == name && it->data()->m_Namespace == ns) {
            it.Remove();
            return true;
        }
    }
    return false;
}

bool Element::removeAttribute(const Attribute& attribute) {
    return removeAttribute(attribute.Name(), attribute.Namespace());
}

void Element::Remove() {
    if (!m_Data) return;
    ElementData* parent = m_Data->m_Parent;
    if (!parent) {
        OVRA_INFO << "No parent";
        return;
    }
    if (IndexPtr* index = parent->m_Index[0].Raw()) index->Remove(*this);
    // This handle may be the very list entry that goes: keep the node in a
    // handle of our own and stop using members once it is unlinked.
    const Element self(*this);
    for (auto it = parent->m_Children.begin(); it != parent->m_Children.end(); ++it) {
        if (it->m_Data == self.m_Data) {
            it.Remove();
            self.m_Data->m_Parent = nullptr;
            return;
        }
    }
    OVRA_ASSERT(false, "Invalid");
}

bool Element::setIndex(int slot, IndexPtr* index) {
    if (!m_Data || slot != 0) return false;
    m_Data->m_Index[slot] = index;
    m_Data->ReindexAll(slot);
    return true;
}

void ElementData::ReindexAll(int idx) {
    OVRA_ASSERT(!m_Index[idx].isNull(), "BUG");
    IndexPtr* index = m_Index[idx].Raw();
    if (!index) return;
    for (const Element& child : static_cast<const Container::List<Element>&>(m_Children))
        index->Add(child);
}

bool Element::removeIndex(int slot) {
    if (!m_Data || slot != 0) return false;
    m_Data->m_Index[slot] = nullptr;
    return true;
}

IndexPtr* Element::getIndex(int slot) {
    return m_Data && slot == 0 ? m_Data->m_Index[slot].Raw() : nullptr;
}

const IndexPtr* Element::getIndex(int slot) const {
    return m_Data && slot == 0 ? m_Data->m_Index[slot].Raw() : nullptr;
}

// Text helpers -------------------------------------------------------------------

Bytes Escape(const Bytes& text) {
    const char* p = text.Ptr();
    const unsigned long n = text.Length();
    unsigned long i = 0;
    while (i < n && p[i] != '"' && p[i] != '&' && p[i] != '\'' && p[i] != '<' && p[i] != '>') ++i;
    if (i == n) return text;
    Bytes out;
    out.Detach(n + 16);
    unsigned long start = 0;
    for (; i < n; ++i) {
        const char* entity;
        switch (p[i]) {
            case '"': entity = "&quot;"; break;
            case '&': entity = "&amp;"; break;
            case '\'': entity = "&apos;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            default: continue;
        }
        out.Append(p + start, i - start);
        out << entity;
        start = i + 1;
    }
    out.Append(p + start, n - start);
    return out;
}

Bytes Normalize(const Bytes& text) {
    const char* p = text.Ptr();
    unsigned long begin = 0;
    unsigned long end = text.Length();
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && white(p[begin])) ++begin;
    while (end > begin && white(p[end - 1])) --end;
    if (begin == end) return Bytes();
    if (begin == 0 && end == text.Length()) return text;
    return text.subString(begin, static_cast<int>(end - begin));
}

}  // namespace Xml
}  // namespace Ovra
