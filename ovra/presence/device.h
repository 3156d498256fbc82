#pragma once

#include "ovra/presence/record.h"

namespace Ovra {
class Bytes;
class Date2;
namespace Xml {
class Element;
}

namespace Presence {

// A data-model device: its identifier and mobility. A handle over a record
// that every copy shares.
class Device {
public:
    struct DeviceData;

    Device();
    Device(const Device& other);
    Device& operator=(const Device& other);
    ~Device();

    bool Initialize();
    bool Initialize(const Xml::Element& element);
    Bytes generateId();

    void setId(const Bytes& id);
    void setDeviceID(const Bytes& deviceId);
    void setNote(const Bytes& note);
    // "mobile" or "fixed".
    void setMobility(bool mobile);

    Bytes Id() const;
    Bytes DeviceID() const;
    Bytes Note() const;
    bool Mobility() const;
    Date2 Timestamp() const;
    bool isNull() const;

    operator Xml::Element() const;

private:
    Detail::RecordRef<DeviceData> m_Data;
};

}  // namespace Presence
}  // namespace Ovra
