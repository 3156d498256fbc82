#pragma once

#include "ovra/container/list.h"
#include "ovra/presence/device.h"
#include "ovra/presence/person.h"
#include "ovra/presence/record.h"
#include "ovra/presence/tuple.h"

namespace Ovra {
class Bytes;
namespace Xml {
class Element;
}

namespace Presence {

// A PIDF presence document with its tuples, persons and devices. A handle over
// a record that every copy shares; the items stay shared with the caller's
// handles. Children that the model does not know are kept and written back.
class Document {
public:
    struct DocumentData;

    Document();
    Document(const Document& other);
    Document& operator=(const Document& other);
    ~Document();

    bool Initialize();
    // Reads any element as a presence element.
    bool Initialize(const Xml::Element& element);
    bool isNull() const;

    bool setEntity(const Bytes& entity);

    // Adds the item, or replaces the one with its id; either way it ends up
    // last.
    void addTuple(const Tuple& tuple);
    void addPerson(const Person& person);
    void addDevice(const Device& device);

    // By id; an empty id gives the item with the latest timestamp.
    Tuple getTuple(const Bytes& id) const;
    Person getPerson(const Bytes& id) const;
    Device getDevice(const Bytes& id) const;
    Device getLatestDevice() const;
    Tuple getTupleByServiceDescription(const Bytes& serviceId) const;

    // The lookup above, else a new item with this id (or a generated one for
    // an empty id), added to the document.
    Tuple getCreateTuple(const Bytes& id);
    Person getCreatePerson(const Bytes& id);
    Device getCreateDevice(const Bytes& id);

    Container::List<Person> getPersons() const;

    // The document as PIDF text; null without an entity.
    Bytes toString() const;

private:
    Detail::RecordRef<DocumentData> m_Data;
};

}  // namespace Presence
}  // namespace Ovra
