#pragma once

#include <cstdint>
#include <memory>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

// The SDP session description (RFC 4566): one object per body, each line kept
// as typed fields. Attributes stay raw name/value pairs for the attribute
// readers to interpret.
namespace Ovra {
namespace Sdp {

namespace Helpers {
class AVMedia;
struct CodecIndex;
}  // namespace Helpers

namespace NetType {
enum Type { IN = 0 };
}

namespace AddrType {
enum Type { IP4 = 0, IP6 = 1 };
}

namespace Types {

enum Direction { None = 0, SendRecv = 1, SendOnly = 2, RecvOnly = 3, Inactive = 4 };

enum MediaType { Audio = 0, Video = 1, Chat = 2, FileTransfer = 3 };

// One c= line; an empty address means there is none.
class ConnectionInfo {
public:
    NetType::Type NetworkType() const { return m_NetworkType; }
    AddrType::Type AddressType() const { return m_AddressType; }
    const Bytes& NetworkAddress() const { return m_NetworkAddress; }
    void setNetworkType(NetType::Type t) { m_NetworkType = t; }
    void setAddressType(AddrType::Type t) { m_AddressType = t; }
    void setNetworkAddress(const Bytes& a) { m_NetworkAddress = a; }
    void appendToString(Bytes& out) const;

private:
    NetType::Type m_NetworkType = NetType::IN;
    AddrType::Type m_AddressType = AddrType::IP4;
    Bytes m_NetworkAddress;
};

// One a= line; an empty value is a property attribute, an empty field is
// never written.
class Attribute {
public:
    Attribute() = default;
    explicit Attribute(const Bytes& field) : m_Field(field) {}
    Attribute(const Bytes& field, const Bytes& value) : m_Field(field), m_Value(value) {}
    const Bytes& Field() const { return m_Field; }
    const Bytes& Value() const { return m_Value; }
    void setField(const Bytes& f) { m_Field = f; }
    void setValue(const Bytes& v) { m_Value = v; }
    void appendToString(Bytes& out) const;

private:
    Bytes m_Field;
    Bytes m_Value;
};

}  // namespace Types
}  // namespace Sdp

namespace Container {
// A description's attributes are parsed and dropped by the dozen.
template <>
struct CachedListStorage<Sdp::Types::Attribute> : std::true_type {};
}  // namespace Container

namespace Sdp {
namespace Types {

// The first direction attribute of the list, None without one.
Direction directionIn(const Container::List<Attribute>& attributes);

// One b= line; an empty type means there is none.
class Bandwidth {
public:
    const Bytes& Type() const { return m_Type; }
    uint64_t Value() const { return m_Value; }
    void setType(const Bytes& t) { m_Type = t; }
    void setValue(uint64_t v) { m_Value = v; }
    void appendToString(Bytes& out) const;

private:
    Bytes m_Type;
    uint64_t m_Value = 0;
};

// One r= line, all values in seconds.
class TimingRepeat {
public:
    uint64_t Interval() const { return m_Interval; }
    uint64_t Duration() const { return m_Duration; }
    const Container::List<long long>& Offset() const { return m_Offset; }
    Container::List<long long>& Offset() { return m_Offset; }
    void setInterval(uint64_t v) { m_Interval = v; }
    void setDuration(uint64_t v) { m_Duration = v; }
    void setOffset(const Container::List<long long>& offsets) { m_Offset = offsets; }
    void appendToString(Bytes& out) const;

private:
    uint64_t m_Interval = 0;
    uint64_t m_Duration = 0;
    Container::List<long long> m_Offset;
};

// One pair of a z= line: from the NTP time Offset on, Adjustment seconds apply.
class ZoneAdjustment {
public:
    uint64_t Offset() const { return m_Offset; }
    int64_t Adjustment() const { return m_Adjustment; }
    void setOffset(uint64_t v) { m_Offset = v; }
    void setAdjustment(int64_t v) { m_Adjustment = v; }

private:
    uint64_t m_Offset = 0;
    int64_t m_Adjustment = 0;
};

// One t= line with its r= lines.
class Timing {
public:
    uint64_t StartTime() const { return m_StartTime; }
    uint64_t EndTime() const { return m_EndTime; }
    const Container::List<TimingRepeat>& Repeats() const { return m_Repeats; }
    Container::List<TimingRepeat>& Repeats() { return m_Repeats; }
    void setStartTime(uint64_t v) { m_StartTime = v; }
    void setEndTime(uint64_t v) { m_EndTime = v; }
    void setRepeats(const Container::List<TimingRepeat>& r) { m_Repeats = r; }
    void appendToString(Bytes& out) const;

private:
    uint64_t m_StartTime = 0;
    uint64_t m_EndTime = 0;
    Container::List<TimingRepeat> m_Repeats;
};

// One k= line: the method with its data; empty means there is none.
class EncryptionKeys {
public:
    const Bytes& Value() const { return m_Value; }
    void setValue(const Bytes& v) { m_Value = v; }
    void appendToString(Bytes& out) const;

private:
    Bytes m_Value;
};

// One media section, from its m= line to the next.
class Media {
public:
    Media();
    Media(const Media&) = default;
    Media& operator=(const Media&) = default;

    const Bytes& Type() const { return m_Type; }
    uint16_t Port() const { return m_Port; }
    uint16_t NumberOfPorts() const { return m_NumberOfPorts; }
    const Bytes& Protocol() const { return m_Protocol; }
    const Container::List<Bytes>& Formats() const { return m_Formats; }
    Container::List<Bytes>& Formats() {
        m_Codecs.reset();
        return m_Formats;
    }
    const Bytes& Information() const { return m_Information; }
    const ConnectionInfo& getConnectionInfo() const { return m_Connection; }
    ConnectionInfo& getConnectionInfo() { return m_Connection; }
    const Bandwidth& getBandwidth() const { return m_Bandwidth; }
    const EncryptionKeys& getEncryptionKeys() const { return m_EncryptionKeys; }
    const Container::List<Attribute>& Attributes() const { return m_Attributes; }
    Container::List<Attribute>& Attributes() {
        m_Codecs.reset();
        return m_Attributes;
    }

    void setType(const Bytes& t) { m_Type = t; }
    void setPort(uint16_t p) { m_Port = p; }
    void setNumberOfPorts(uint16_t n) { m_NumberOfPorts = n; }
    void setProtocol(const Bytes& p) { m_Protocol = p; }
    void setFormats(const Container::List<Bytes>& f) {
        m_Codecs.reset();
        m_Formats = f;
    }
    void setInformation(const Bytes& i) { m_Information = i; }
    void setConnectionInfo(const ConnectionInfo& c) { m_Connection = c; }
    void setBandwidth(const Bandwidth& b) { m_Bandwidth = b; }
    void setEncryptionKeys(const EncryptionKeys& k) { m_EncryptionKeys = k; }
    void setAttributes(const Container::List<Attribute>& a) {
        m_Codecs.reset();
        m_Attributes = a;
    }

    // The first direction attribute, None without one.
    Direction getDirection() const;
    // Leaves exactly one direction attribute, last (none for None).
    void setDirection(Direction direction);

    void appendToString(Bytes& out) const;
    // Equal exactly when both render the same text.
    bool operator==(const Media& other) const;
    bool operator!=(const Media& other) const { return !(*this == other); }
    // False only for "connection:existing" (RFC 4145).
    bool updateRequired() const;

private:
    Bytes m_Type;
    uint16_t m_Port = 0;
    uint16_t m_NumberOfPorts = 1;
    Bytes m_Protocol;
    Container::List<Bytes> m_Formats;
    Bytes m_Information;
    ConnectionInfo m_Connection;
    Bandwidth m_Bandwidth;
    EncryptionKeys m_EncryptionKeys;
    Container::List<Attribute> m_Attributes;
    // The codecs AVMedia read from the formats and attributes, indexed once
    // for the line; every writable access to either drops them.
    friend class Helpers::AVMedia;
    mutable std::shared_ptr<Helpers::CodecIndex> m_Codecs;
};

}  // namespace Types

class MessagePtr : public Core::RefCountable {
public:
    MessagePtr() = default;
    MessagePtr(const MessagePtr& other);
    MessagePtr& operator=(const MessagePtr& other);
    ~MessagePtr() override;

    static MessagePtr* Initialize();
    // A new description read from SDP text, or null when it is refused.
    static MessagePtr* Parse(const Bytes& text);

    uint8_t Version() const { return m_Version; }
    const Bytes& Username() const { return m_Username; }
    uint64_t SessionId() const { return m_SessionId; }
    uint64_t SessionVersion() const { return m_SessionVersion; }
    NetType::Type NetworkType() const { return m_NetworkType; }
    AddrType::Type AddressType() const { return m_AddressType; }
    const Bytes& SessionAddress() const { return m_SessionAddress; }
    const Bytes& SessionName() const { return m_SessionName; }
    const Bytes& SessionInformation() const { return m_SessionInformation; }
    const Bytes& Uri() const { return m_Uri; }
    const Container::List<Bytes>& EmailAddresses() const { return m_EmailAddresses; }
    Container::List<Bytes>& EmailAddresses() { return m_EmailAddresses; }
    const Container::List<Bytes>& PhoneNumbers() const { return m_PhoneNumbers; }
    Container::List<Bytes>& PhoneNumbers() { return m_PhoneNumbers; }
    const Types::ConnectionInfo& getConnectionInfo() const { return m_Connection; }
    Types::ConnectionInfo& getConnectionInfo() { return m_Connection; }
    const Types::Bandwidth& getBandwidth() const { return m_Bandwidth; }
    const Container::List<Types::Timing>& Timing() const { return m_Timing; }
    Container::List<Types::Timing>& Timing() { return m_Timing; }
    const Container::List<Types::ZoneAdjustment>& ZoneAdjustments() const { return m_ZoneAdjustments; }
    Container::List<Types::ZoneAdjustment>& ZoneAdjustments() { return m_ZoneAdjustments; }
    const Types::EncryptionKeys& getEncryptionKeys() const { return m_EncryptionKeys; }
    const Container::List<Types::Attribute>& Attributes() const { return m_Attributes; }
    Container::List<Types::Attribute>& Attributes() { return m_Attributes; }
    const Container::List<Types::Media>& Medias() const { return m_Medias; }
    Container::List<Types::Media>& Medias() { return m_Medias; }

    void setVersion(uint8_t v) { m_Version = v; }
    void setUsername(const Bytes& v) { m_Username = v; }
    void setSessionId(uint64_t v) { m_SessionId = v; }
    void setSessionVersion(uint64_t v) { m_SessionVersion = v; }
    void setNetworkType(NetType::Type v) { m_NetworkType = v; }
    void setAddressType(AddrType::Type v) { m_AddressType = v; }
    void setSessionAddress(const Bytes& v) { m_SessionAddress = v; }
    void setSessionName(const Bytes& v) { m_SessionName = v; }
    void setSessionInformation(const Bytes& v) { m_SessionInformation = v; }
    void setUri(const Bytes& v) { m_Uri = v; }
    void setEmailAddresses(const Container::List<Bytes>& v) { m_EmailAddresses = v; }
    void setPhoneNumbers(const Container::List<Bytes>& v) { m_PhoneNumbers = v; }
    void setConnectionInfo(const Types::ConnectionInfo& v) { m_Connection = v; }
    void setBandwidth(const Types::Bandwidth& v) { m_Bandwidth = v; }
    void setTiming(const Container::List<Types::Timing>& v) { m_Timing = v; }
    void setZoneAdjustments(const Container::List<Types::ZoneAdjustment>& v) { m_ZoneAdjustments = v; }
    void setEncryptionKeys(const Types::EncryptionKeys& v) { m_EncryptionKeys = v; }
    void setAttributes(const Container::List<Types::Attribute>& v) { m_Attributes = v; }
    void setMedias(const Container::List<Types::Media>& v) { m_Medias = v; }

    // Copies the first section of that kind into out; out is left alone
    // without one.
    bool getMedia(Types::MediaType kind, Types::Media& out) const;

    Bytes toString() const;

private:
    uint8_t m_Version = 0;
    Bytes m_Username;
    uint64_t m_SessionId = 0;
    uint64_t m_SessionVersion = 0;
    NetType::Type m_NetworkType = NetType::IN;
    AddrType::Type m_AddressType = AddrType::IP4;
    Bytes m_SessionAddress;
    Bytes m_SessionName;
    Bytes m_SessionInformation;
    Bytes m_Uri;
    Container::List<Bytes> m_EmailAddresses;
    Container::List<Bytes> m_PhoneNumbers;
    Types::ConnectionInfo m_Connection;
    Types::Bandwidth m_Bandwidth;
    Container::List<Types::Timing> m_Timing;
    Container::List<Types::ZoneAdjustment> m_ZoneAdjustments;
    Types::EncryptionKeys m_EncryptionKeys;
    Container::List<Types::Attribute> m_Attributes;
    Container::List<Types::Media> m_Medias;
};

using MessageSmartPtr = Core::Refcounting::SmartPtr<MessagePtr>;

MessageSmartPtr InitializeMessage();
MessageSmartPtr CloneMessage(const MessageSmartPtr& description);
MessageSmartPtr ParseMessage(const Bytes& text);

}  // namespace Sdp

}  // namespace Ovra
