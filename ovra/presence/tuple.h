#pragma once

#include "ovra/presence/record.h"

namespace Ovra {
class Bytes;
class Date2;
namespace Xml {
class Element;
}

namespace Presence {

// One PIDF tuple: a handle over a record that every copy shares.
class Tuple {
public:
    struct TupleData;

    Tuple();
    Tuple(const Tuple& other);
    Tuple& operator=(const Tuple& other);
    ~Tuple();

    // Gives a null handle a record with a generated id.
    bool Initialize();
    // Reads a tuple element; an element without an id gives a null tuple.
    bool Initialize(const Xml::Element& element);

    // A new id ("T" and 8 hexadecimal digits), also stored when there is a
    // record.
    Bytes generateId();

    void setId(const Bytes& id);
    void setStatus(bool open);
    void setServiceDescription(const Bytes& serviceId, const Bytes& version);
    void setDeviceId(const Bytes& deviceId);
    void setContact(const Bytes& contact);

    Bytes Id() const;
    Bytes ServiceDescriptionId() const;
    Bytes ServiceDescriptionVersion() const;
    Bytes DeviceId() const;
    Bytes Contact() const;
    // True only for the status text "open".
    bool Status() const;
    Date2 Timestamp() const;
    // No record, or an empty id.
    bool isNull() const;

    // The tuple element, built anew on each call.
    operator Xml::Element() const;

private:
    Detail::RecordRef<TupleData> m_Data;
};

}  // namespace Presence
}  // namespace Ovra
