#include "ovra/presence/pidf_common.h"

#include <cstdint>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/date/date.h"
#include "ovra/random/random.h"
#include "ovra/xml/element.h"
#include "ovra/xml/name_chars.h"

OVRA_LOG_SOURCE("ovra/presence/pidf_common")

namespace Ovra {
namespace Presence {
namespace Namespaces {

const char kPidf[] = "urn:ietf:params:xml:ns:pidf";
const char kDataModel[] = "urn:ietf:params:xml:ns:pidf:data-model";
const char kRpid[] = "urn:ietf:params:xml:ns:pidf:rpid";
const char kOmaPresence[] = "urn:oma:xml:prs:pidf:oma-pres";
const char kOmaPresenceExt[] = "urn:oma:xml:pde:pidf:ext";
const char kCipid[] = "urn:ietf:params:xml:ns:pidf:cipid";
const char kCaps[] = "urn:ietf:params:xml:ns:pidf:caps";
const char kGml[] = "urn:opengis:specification:gml:schema-xsd:features:v3.0";

}  // namespace Namespaces

namespace Detail {
namespace {

// Decodes one UTF-8 sequence at text[i]; false for a malformed one.
bool nextCodePoint(const unsigned char* text, unsigned long length, unsigned long& i,
                   uint32_t& cp) {
    const unsigned char lead = text[i];
    int extra;
    uint32_t min;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        extra = 1;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        extra = 3;
        min = 0x10000;
    } else {
        return false;
    }
    if (i + extra >= length) return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = text[i + k];
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The first name in the subtree that cannot be written, or null. Walks with
// its own stack, since a peer's document may nest deeply.
Bytes firstUnusableName(const Xml::Element& root) {
    std::vector<Xml::Element> pending{root};
    while (!pending.empty()) {
        const Xml::Element element = pending.back();
        pending.pop_back();
        if (!isLocalName(element.Name())) return element.Name();
        const Container::List<Xml::Attribute> attributes = element.Attributes();
        for (const Xml::Attribute& attribute : attributes)
            if (!isLocalName(attribute.Name())) return attribute.Name();
        const Container::List<Xml::Element> children = element.Children();
        for (const Xml::Element& child : children) pending.push_back(child);
    }
    return Bytes();
}

}  // namespace

Bytes generateId(char letter) {
    Bytes id;
    id << letter << Random::hexString(8);
    return id;
}

Bytes readId(const Xml::Element& element) {
    return element.getAttribute("id", Bytes()).Value();
}

bool isElement(const Xml::Element& child, const char* name, const char* ns) {
    return child.Name() == name && child.Namespace() == ns;
}

void appendTextChild(Xml::Element parent, const char* name, const char* ns, const Bytes& text) {
    parent.appendChild(name, ns).setText(text);
}

bool isLocalName(const Bytes& text) {
    const unsigned long length = text.Length();
    if (length == 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.Ptr());
    unsigned long i = 0;
    bool first = true;
    while (i < length) {
        uint32_t cp = 0;
        if (!nextCodePoint(p, length, i, cp)) return false;
        // The library's own name rule, so that what we write our parser reads;
        // a colon would turn part of the name into a prefix.
        if (cp == ':' || !(first ? Xml::isNameStartCode(cp) : Xml::isNameCode(cp))) return false;
        first = false;
    }
    return true;
}

void appendNamedValue(Xml::Element parent, const char* container, const Bytes& name,
                      const char* what) {
    if (!isLocalName(name)) {
        OVRA_WARN << "Dropping " << what << " that is not an XML name: " << name;
        return;
    }
    parent.appendChild(container, Namespaces::kRpid).appendChild(name, Namespaces::kRpid);
}

void appendUnrecognised(Xml::Element parent, const Container::List<Xml::Element>& children) {
    for (const Xml::Element& child : children) {
        const Bytes unusable = firstUnusableName(child);
        if (!unusable.isNull()) {
            OVRA_WARN << "Dropping element " << child.Name() << " that holds a name that is not an XML name: "
                      << unusable;
            continue;
        }
        parent.appendChild(child);
    }
}

Bytes writeTime(const Date2& time) {
    Date2::ISO8601FormatOptions options;
    options.extended = 1;
    options.utc = true;
    options.zulu = true;
    return time.asISO8601(options);
}

}  // namespace Detail
}  // namespace Presence
}  // namespace Ovra
