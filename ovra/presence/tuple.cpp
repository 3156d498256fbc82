#include "ovra/presence/tuple.h"

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/presence/item_reader.h"
#include "ovra/presence/pidf_common.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Ovra {
namespace Presence {

using namespace Namespaces;

struct Tuple::TupleData {
    int m_RefCount = 0;
    Bytes m_Id;
    Bytes m_Status;
    Bytes m_ServiceId;
    Bytes m_ServiceVersion;
    Bytes m_DeviceId;
    Container::List<Xml::Element> m_Unrecognised;
    Bytes m_Contact;
    Bytes m_Note;
    Date2 m_Timestamp;
};

Tuple::Tuple() = default;
Tuple::Tuple(const Tuple& other) = default;
Tuple& Tuple::operator=(const Tuple& other) = default;
Tuple::~Tuple() = default;

bool Tuple::Initialize() {
    if (!m_Data.create()) return false;
    generateId();
    return true;
}

bool Tuple::Initialize(const Xml::Element& element) {
    static const Detail::TextChild<TupleData> kTexts[] = {
        {"deviceID", kDataModel, &TupleData::m_DeviceId},
        {"contact", kPidf, &TupleData::m_Contact},
        {"note", kPidf, &TupleData::m_Note},
    };
    return Detail::readItem(m_Data, element, kTexts,
                            [](TupleData& d, const Detail::ChildName& name, const Xml::Element& child) {
                                if (name.is("status", kPidf)) {
                                    d.m_Status = child.getChild("basic", kPidf).Text();
                                } else if (name.is("service-description", kOmaPresence)) {
                                    d.m_ServiceId = child.getChild("service-id", kOmaPresence).Text();
                                    d.m_ServiceVersion = child.getChild("version", kOmaPresence).Text();
                                } else {
                                    return false;
                                }
                                return true;
                            });
}

Bytes Tuple::generateId() {
    const Bytes id = Detail::generateId('T');
    if (m_Data) m_Data->m_Id = id;
    return id;
}

void Tuple::setId(const Bytes& id) {
    if (m_Data) m_Data->m_Id = id;
}

void Tuple::setStatus(bool open) {
    if (m_Data) m_Data->m_Status = open ? "open" : "closed";
}

void Tuple::setServiceDescription(const Bytes& serviceId, const Bytes& version) {
    if (!m_Data) return;
    m_Data->m_ServiceId = serviceId;
    m_Data->m_ServiceVersion = version;
}

void Tuple::setDeviceId(const Bytes& deviceId) {
    if (m_Data) m_Data->m_DeviceId = deviceId;
}

void Tuple::setContact(const Bytes& contact) {
    if (m_Data) m_Data->m_Contact = contact;
}

Bytes Tuple::Id() const { return m_Data ? m_Data->m_Id : Bytes(); }
Bytes Tuple::ServiceDescriptionId() const { return m_Data ? m_Data->m_ServiceId : Bytes(); }
Bytes Tuple::ServiceDescriptionVersion() const {
    return m_Data ? m_Data->m_ServiceVersion : Bytes();
}
Bytes Tuple::DeviceId() const { return m_Data ? m_Data->m_DeviceId : Bytes(); }
Bytes Tuple::Contact() const { return m_Data ? m_Data->m_Contact : Bytes(); }
bool Tuple::Status() const { return m_Data && m_Data->m_Status == "open"; }
Date2 Tuple::Timestamp() const { return m_Data ? m_Data->m_Timestamp : Date2(); }
bool Tuple::isNull() const { return !m_Data || m_Data->m_Id.isEmpty(); }

Tuple::operator Xml::Element() const {
    if (!m_Data) return Xml::Element();
    const TupleData& d = *m_Data;
    Xml::Element tuple = Xml::Element::createNew("tuple", kPidf);
    tuple.setAttribute("id", d.m_Id, Bytes());
    if (!d.m_Status.isEmpty())
        Detail::appendTextChild(tuple.appendChild("status", kPidf), "basic", kPidf, d.m_Status);
    if (!d.m_ServiceId.isEmpty() && !d.m_ServiceVersion.isEmpty()) {
        Xml::Element service = tuple.appendChild("service-description", kOmaPresence);
        Detail::appendTextChild(service, "service-id", kOmaPresence, d.m_ServiceId);
        Detail::appendTextChild(service, "version", kOmaPresence, d.m_ServiceVersion);
    }
    if (!d.m_DeviceId.isEmpty()) Detail::appendTextChild(tuple, "deviceID", kDataModel, d.m_DeviceId);
    Detail::appendUnrecognised(tuple, d.m_Unrecognised);
    if (!d.m_Contact.isEmpty()) Detail::appendTextChild(tuple, "contact", kPidf, d.m_Contact);
    if (!d.m_Note.isEmpty()) Detail::appendTextChild(tuple, "note", kPidf, d.m_Note);
    return tuple;
}

}  // namespace Presence
}  // namespace Ovra
