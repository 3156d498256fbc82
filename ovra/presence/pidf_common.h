#pragma once

#include "ovra/container/list.h"
#include "ovra/string/bytes.h"

// Helpers shared by the presence document and its items; not exported.
namespace Ovra {
class Date2;
namespace Xml {
class Element;
}

namespace Presence {
namespace Namespaces {

extern const char kPidf[];
extern const char kDataModel[];
extern const char kRpid[];
extern const char kOmaPresence[];
extern const char kOmaPresenceExt[];
extern const char kCipid[];
extern const char kCaps[];
extern const char kGml[];

}  // namespace Namespaces

namespace Detail {

// A letter and 8 random lower-case hexadecimal digits.
Bytes generateId(char letter);

// The value of the element's first attribute "id", in any namespace.
Bytes readId(const Xml::Element& element);

// True when name and ns are exactly the child's.
bool isElement(const Xml::Element& child, const char* name, const char* ns);

// Appends a child with this text.
void appendTextChild(Xml::Element parent, const char* name, const char* ns, const Bytes& text);

// True when text can stand as a local name (an XML name by the library's
// name rule, without a colon). Names that peers hand us go through this
// before they are written.
bool isLocalName(const Bytes& text);

// Appends parent/container/<name/> when name is a usable element name;
// otherwise logs and writes nothing, so a peer's text cannot break the
// document.
void appendNamedValue(Xml::Element parent, const char* container, const Bytes& name,
                      const char* what);

// Appends each kept child to parent. A child whose subtree holds an element
// or attribute name that is not a usable local name is dropped with a log
// line instead.
void appendUnrecognised(Xml::Element parent, const Container::List<Xml::Element>& children);

// The writer's form of presence times: 2024-05-01T08:00:00Z.
Bytes writeTime(const Date2& time);

}  // namespace Detail
}  // namespace Presence
}  // namespace Ovra
