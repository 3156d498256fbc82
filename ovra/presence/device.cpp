#include "ovra/presence/device.h"

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/presence/item_reader.h"
#include "ovra/presence/pidf_common.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Ovra {
namespace Presence {

using namespace Namespaces;

struct Device::DeviceData {
    int m_RefCount = 0;
    Bytes m_Id;
    Container::List<Xml::Element> m_Unrecognised;
    Bytes m_Mobility;
    Bytes m_DeviceId;
    Bytes m_Note;
    Date2 m_Timestamp;
};

Device::Device() = default;
Device::Device(const Device& other) = default;
Device& Device::operator=(const Device& other) = default;
Device::~Device() = default;

bool Device::Initialize() {
    if (!m_Data.create()) return false;
    generateId();
    return true;
}

bool Device::Initialize(const Xml::Element& element) {
    static const Detail::TextChild<DeviceData> kTexts[] = {
        {"deviceID", kDataModel, &DeviceData::m_DeviceId},
        {"note", kDataModel, &DeviceData::m_Note},
    };
    return Detail::readItem(m_Data, element, kTexts,
                            [](DeviceData& d, const Detail::ChildName& name, const Xml::Element& child) {
                                if (!name.is("devcaps", kCaps)) return false;
                                const bool mobile = !child.getChild("mobility", kCaps)
                                                         .getChild("supported", kCaps)
                                                         .getChild("mobile", kCaps)
                                                         .isNull();
                                d.m_Mobility = mobile ? "mobile" : "fixed";
                                return true;
                            });
}

Bytes Device::generateId() {
    const Bytes id = Detail::generateId('D');
    if (m_Data) m_Data->m_Id = id;
    return id;
}

void Device::setId(const Bytes& id) {
    if (m_Data) m_Data->m_Id = id;
}

void Device::setDeviceID(const Bytes& deviceId) {
    if (m_Data) m_Data->m_DeviceId = deviceId;
}

void Device::setNote(const Bytes& note) {
    if (m_Data) m_Data->m_Note = note;
}

void Device::setMobility(bool mobile) {
    if (m_Data) m_Data->m_Mobility = mobile ? "mobile" : "fixed";
}

Bytes Device::Id() const { return m_Data ? m_Data->m_Id : Bytes(); }
Bytes Device::DeviceID() const { return m_Data ? m_Data->m_DeviceId : Bytes(); }
Bytes Device::Note() const { return m_Data ? m_Data->m_Note : Bytes(); }
bool Device::Mobility() const { return m_Data && m_Data->m_Mobility == "mobile"; }
Date2 Device::Timestamp() const { return m_Data ? m_Data->m_Timestamp : Date2(); }
bool Device::isNull() const { return !m_Data || m_Data->m_Id.isEmpty(); }

Device::operator Xml::Element() const {
    if (!m_Data) return Xml::Element();
    const DeviceData& d = *m_Data;
    Xml::Element device = Xml::Element::createNew("device", kDataModel);
    device.setAttribute("id", d.m_Id, Bytes());
    // Unlike tuples and persons, a device writes what it does not know first.
    Detail::appendUnrecognised(device, d.m_Unrecognised);
    if (!d.m_Mobility.isEmpty()) {
        device.appendChild("devcaps", kCaps)
            .appendChild("mobility", kCaps)
            .appendChild("supported", kCaps)
            .appendChild(d.m_Mobility, kCaps);
    }
    if (!d.m_DeviceId.isEmpty()) Detail::appendTextChild(device, "deviceID", kDataModel, d.m_DeviceId);
    if (!d.m_Note.isEmpty()) Detail::appendTextChild(device, "note", kDataModel, d.m_Note);
    return device;
}

}  // namespace Presence
}  // namespace Ovra
