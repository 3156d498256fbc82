#pragma once

#include "ovra/container/map.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Xml {

class Element;

// Turns an element tree into UTF-8 XML, declaring every namespace once on
// the root. Suggestions map a namespace URI to the prefix wanted for it (the
// empty prefix asks for the default namespace); other prefixes are made up
// as "ns" and a counter that carries over from document to document.
class Writer {
public:
    using Namespaces = Container::Map<Bytes, Bytes>;

    Writer();

    void setPretty(bool on) { m_Pretty = on; }
    void setPrintDeclaration(bool on) { m_PrintDeclaration = on; }

    Bytes write(const Element& root, const Namespaces& suggestions = Namespaces());
    bool writeToFile(const Bytes& path, const Element& root,
                     const Namespaces& suggestions = Namespaces());

private:
    void collectNamespaces(const Element& root, const Namespaces& suggestions);
    void writeElement(Bytes& out, const Element& root, int indent, bool declare);
    Bytes pickPrefix(const Bytes& uri, const Namespaces& suggestions, bool forElement);
    bool prefixInUse(const Bytes& prefix) const;

    int m_Counter;
    bool m_Pretty;
    bool m_PrintDeclaration;
    Namespaces m_Namespaces;
    // Attributes never take the default namespace, so those in it get a
    // prefix of their own; empty while none needs one.
    Bytes m_DefaultNamespaceAttributePrefix;
};

}  // namespace Xml
}  // namespace Ovra
