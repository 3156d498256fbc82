#include "ovra/presence/document.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "ovra/container/map.h"
#include "ovra/date/date.h"
#include "ovra/presence/pidf_common.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"
#include "ovra/xml/writer.h"

namespace Ovra {
namespace Presence {

using namespace Namespaces;
using Detail::isElement;

struct Document::DocumentData {
    int m_RefCount = 0;
    Bytes m_Entity;
    Container::List<Tuple> m_Tuples;
    Container::List<Person> m_Persons;
    Container::List<Device> m_Devices;
    Container::List<Xml::Element> m_Unrecognised;
};

namespace {

// Replaces the entry with the item's id, or appends; the item ends up last.
template <class Item>
void addItem(Container::List<Item>& list, const Item& item) {
    if (item.isNull()) return;
    const Bytes id = item.Id();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Id() == id) {
            it.Remove();
            break;
        }
    }
    list.Append(item);
}

// The items a document reads, in their order; appended as adding each in
// turn would leave them (each id's last one, at its place among the rest),
// in one pass instead of a search of the list per item.
template <class Item>
class ReadItems {
public:
    void add(const Item& item) {
        if (!item.isNull()) m_Items.push_back(item);
    }
    void appendTo(Container::List<Item>& list) const {
        std::vector<Bytes> ids;
        ids.reserve(m_Items.size());
        for (const Item& item : m_Items) ids.push_back(item.Id());
        std::vector<bool> last(m_Items.size(), false);
        std::unordered_set<std::string_view> seen;
        for (size_t i = m_Items.size(); i-- > 0;)
            last[i] = seen.insert(std::string_view(ids[i].Ptr(), ids[i].Length())).second;
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (last[i]) list.Append(m_Items[i]);
    }

private:
    std::vector<Item> m_Items;
};

template <class Item>
Item findItem(const Container::List<Item>& list, const Bytes& id) {
    if (!id.isEmpty()) {
        for (const Item& item : list)
            if (item.Id() == id) return item;
        return Item();
    }
    // The latest timestamp; among equal ones the entry nearest the front.
    const Item* latest = nullptr;
    for (const Item& item : list)
        if (!latest || item.Timestamp() > latest->Timestamp()) latest = &item;
    return latest ? *latest : Item();
}

template <class Item>
Item getCreateItem(Document& document, Container::List<Item>* list, const Bytes& id,
                   void (Document::*add)(const Item&)) {
    if (list) {
        Item found = findItem(*list, id);
        if (!found.isNull()) return found;
    }
    Item item;
    item.Initialize();
    if (!id.isEmpty()) item.setId(id);
    (document.*add)(item);
    return item;
}

}  // namespace

Document::Document() = default;
Document::Document(const Document& other) = default;
Document& Document::operator=(const Document& other) = default;
Document::~Document() = default;

bool Document::Initialize() { return m_Data.create(); }

bool Document::Initialize(const Xml::Element& element) {
    if (m_Data || element.isNull()) return false;
    m_Data.create();
    m_Data->m_Entity = element.getAttribute("entity", Bytes()).Value();
    const Container::List<Xml::Element> children = element.Children();
    ReadItems<Tuple> tuples;
    ReadItems<Person> persons;
    ReadItems<Device> devices;
    for (const Xml::Element& child : children) {
        if (isElement(child, "tuple", kPidf)) {
            Tuple tuple;
            tuple.Initialize(child);
            tuples.add(tuple);
        } else if (isElement(child, "person", kDataModel)) {
            Person person;
            person.Initialize(child);
            persons.add(person);
        } else if (isElement(child, "device", kDataModel)) {
            Device device;
            device.Initialize(child);
            devices.add(device);
        } else {
            m_Data->m_Unrecognised.Append(child);
        }
    }
    tuples.appendTo(m_Data->m_Tuples);
    persons.appendTo(m_Data->m_Persons);
    devices.appendTo(m_Data->m_Devices);
    return true;
}

bool Document::isNull() const { return !m_Data; }

bool Document::setEntity(const Bytes& entity) {
    if (!m_Data) return false;
    m_Data->m_Entity = entity;
    return true;
}

void Document::addTuple(const Tuple& tuple) {
    if (m_Data) addItem(m_Data->m_Tuples, tuple);
}

void Document::addPerson(const Person& person) {
    if (m_Data) addItem(m_Data->m_Persons, person);
}

void Document::addDevice(const Device& device) {
    if (m_Data) addItem(m_Data->m_Devices, device);
}

Tuple Document::getTuple(const Bytes& id) const {
    return m_Data ? findItem(m_Data->m_Tuples, id) : Tuple();
}

Person Document::getPerson(const Bytes& id) const {
    return m_Data ? findItem(m_Data->m_Persons, id) : Person();
}

Device Document::getDevice(const Bytes& id) const {
    return m_Data ? findItem(m_Data->m_Devices, id) : Device();
}

Device Document::getLatestDevice() const { return getDevice(Bytes()); }

Tuple Document::getTupleByServiceDescription(const Bytes& serviceId) const {
    if (!m_Data) return Tuple();
    for (const Tuple& tuple : m_Data->m_Tuples)
        if (tuple.ServiceDescriptionId() == serviceId) return tuple;
    return Tuple();
}

Tuple Document::getCreateTuple(const Bytes& id) {
    return getCreateItem(*this, m_Data ? &m_Data->m_Tuples : nullptr, id, &Document::addTuple);
}

Person Document::getCreatePerson(const Bytes& id) {
    return getCreateItem(*this, m_Data ? &m_Data->m_Persons : nullptr, id, &Document::addPerson);
}

Device Document::getCreateDevice(const Bytes& id) {
    return getCreateItem(*this, m_Data ? &m_Data->m_Devices : nullptr, id, &Document::addDevice);
}

Container::List<Person> Document::getPersons() const {
    return m_Data ? m_Data->m_Persons : Container::List<Person>();
}

Bytes Document::toString() const {
    if (!m_Data || m_Data->m_Entity.isEmpty()) return Bytes();
    Container::Map<Bytes, Bytes> prefixes;
    prefixes.Set(kPidf, "");
    prefixes.Set(kDataModel, "pdm");
    prefixes.Set(kRpid, "rpid");
    prefixes.Set(kOmaPresence, "op");
    prefixes.Set(kOmaPresenceExt, "opd");
    prefixes.Set(kCipid, "cipid");
    prefixes.Set(kCaps, "caps");
    prefixes.Set(kGml, "gml");

    Xml::Element root = Xml::Element::createNew("presence", kPidf);
    root.setAttribute("entity", m_Data->m_Entity, Bytes());
    for (const Tuple& tuple : m_Data->m_Tuples) root.appendChild(static_cast<Xml::Element>(tuple));
    for (const Person& person : m_Data->m_Persons)
        root.appendChild(static_cast<Xml::Element>(person));
    for (const Device& device : m_Data->m_Devices)
        root.appendChild(static_cast<Xml::Element>(device));
    Detail::appendUnrecognised(root, m_Data->m_Unrecognised);

    Xml::Writer writer;
    return writer.write(root, prefixes);
}

}  // namespace Presence
}  // namespace Ovra
