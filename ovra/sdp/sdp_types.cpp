/*
 * Writes a session description as SDP text and implements how its parts are copied, compared and
 * searched. MessagePtr::toString drives the output: it writes the session lines itself and passes
 * one buffer through the appendToString of each part, ending with the media sections. Optional
 * parts such as the connection, bandwidth and keys write nothing while their main text is empty.
 * The line order matches what the parser accepts, so the two must change together. The functions
 * at the end wrap new, cloned or parsed messages in smart pointers.
 */
#include "ovra/sdp/sdp_types.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/sdp/sdp_types")

namespace Ovra {
namespace Sdp {
namespace Types {

namespace {

const char* const kEol = "\r\n";

// The network type is fixed to "IN", and any address type but IP4 is written as IP6. Callers add
// the space before the address.
void appendNetwork(Bytes& out, AddrType::Type addressType) {
    out << "IN " << (addressType == AddrType::IP4 ? "IP4" : "IP6");
}

struct DirectionName {
    const char* name;
    Direction direction;
};

// In the order getDirection tries them per attribute; any one matches.
const DirectionName kDirectionNames[] = {
    {"inactive", Inactive}, {"sendrecv", SendRecv}, {"sendonly", SendOnly}, {"recvonly", RecvOnly}};

Direction directionOf(const Bytes& field) {
    for (const DirectionName& d : kDirectionNames)
        if (field == d.name) return d.direction;
    return None;
}

// Null for a direction without an attribute name, such as None; setDirection uses this to remove
// the direction without adding a new one.
const char* nameOf(Direction direction) {
    for (const DirectionName& d : kDirectionNames)
        if (d.direction == direction) return d.name;
    return nullptr;
}

}  // namespace

void ConnectionInfo::appendToString(Bytes& out) const {
    if (m_NetworkAddress.isEmpty()) return;
    out << "c=";
    appendNetwork(out, m_AddressType);
    out << ' ' << m_NetworkAddress << kEol;
}

void Attribute::appendToString(Bytes& out) const {
    if (m_Field.isEmpty()) return;
    out << "a=" << m_Field;
    // The colon is written only with a value: "a=sendrecv" but "a=rtpmap:0 PCMU/8000". The parser
    // refuses a colon with nothing behind it.
    if (!m_Value.isEmpty()) out << ':' << m_Value;
    out << kEol;
}

void Bandwidth::appendToString(Bytes& out) const {
    if (m_Type.isEmpty()) return;
    out << "b=" << m_Type << ':' << static_cast<unsigned long long>(m_Value) << kEol;
}

void TimingRepeat::appendToString(Bytes& out) const {
    out << "r=" << static_cast<unsigned long long>(m_Interval) << ' '
        << static_cast<unsigned long long>(m_Duration);
    for (long long offset : m_Offset) out << ' ' << static_cast<unsigned long long>(offset);
    out << kEol;
}

void Timing::appendToString(Bytes& out) const {
    out << "t=" << static_cast<unsigned long long>(m_StartTime) << ' '
        << static_cast<unsigned long long>(m_EndTime) << kEol;
    // Repeats must follow their own t= line directly, since the parser attaches an r= line to the
    // latest t=.
    for (const TimingRepeat& repeat : m_Repeats) repeat.appendToString(out);
}

void EncryptionKeys::appendToString(Bytes& out) const {
    if (m_Value.isEmpty()) return;
    out << "k=" << m_Value << kEol;
}

Media::Media() {
    OVRA_INFO << "+++ Media constructor";
}

void Media::appendToString(Bytes& out) const {
    out << "m=" << m_Type << ' ' << static_cast<unsigned int>(m_Port);
    // Counts 0 and 1 are both left out; the parser reads a missing count as 1.
    if (m_NumberOfPorts >= 2) out << '/' << static_cast<unsigned int>(m_NumberOfPorts);
    out << ' ' << m_Protocol;
    // An m= line needs at least one format, so a section without any gets a 0 in its place.
    if (m_Formats.isEmpty()) out << " 0";
    for (const Bytes& format : m_Formats) out << ' ' << format;
    out << kEol;
    // The order i=, c=, b=, k=, a= is the one the parser's media ranks demand.
    if (!m_Information.isEmpty()) out << "i=" << m_Information << kEol;
    m_Connection.appendToString(out);
    m_Bandwidth.appendToString(out);
    m_EncryptionKeys.appendToString(out);
    for (const Attribute& attribute : m_Attributes) attribute.appendToString(out);
}

Direction directionIn(const Container::List<Attribute>& attributes) {
    // The first direction in attribute order wins; attributes that name no direction are skipped.
    for (const Attribute& attribute : attributes) {
        Direction d = directionOf(attribute.Field());
        if (d != None) return d;
    }
    return None;
}

Direction Media::getDirection() const {
    return directionIn(m_Attributes);
}

void Media::setDirection(Direction direction) {
    // The attributes are edited directly below, so whatever m_Codecs has derived from them must be
    // dropped first.
    m_Codecs.reset();
    for (auto it = m_Attributes.begin(); it != m_Attributes.end(); ++it)
        if (directionOf(it->Field()) != None) it.Remove();
    // The old direction attributes are gone by now, so at most one remains, placed last.
    if (const char* name = nameOf(direction)) m_Attributes.Append(Attribute(Bytes(name)));
}

// Compares the written text, so differences that are not written do not count: port counts 0 and 1
// are equal, as are an empty format list and the single format "0".
bool Media::operator==(const Media& other) const {
    Bytes mine, theirs;
    appendToString(mine);
    other.appendToString(theirs);
    return mine == theirs;
}

bool Media::updateRequired() const {
    for (const Attribute& attribute : m_Attributes)
        if (attribute.Field() == "connection" && attribute.Value() == "existing") return false;
    return true;
}

}  // namespace Types

// The members start with their defaults and are then assigned, so operator= alone lists what a
// copy carries. A new field must be added there, or clones lose it.
MessagePtr::MessagePtr(const MessagePtr& other) : Core::RefCountable(other) {
    *this = other;
}

// The RefCountable base is deliberately not assigned here: only the description's content changes,
// not the bookkeeping of who holds this object.
MessagePtr& MessagePtr::operator=(const MessagePtr& other) {
    if (this == &other) return *this;
    m_Version = other.m_Version;
    m_Username = other.m_Username;
    m_SessionId = other.m_SessionId;
    m_SessionVersion = other.m_SessionVersion;
    m_NetworkType = other.m_NetworkType;
    m_AddressType = other.m_AddressType;
    m_SessionAddress = other.m_SessionAddress;
    m_SessionName = other.m_SessionName;
    m_SessionInformation = other.m_SessionInformation;
    m_Uri = other.m_Uri;
    m_EmailAddresses = other.m_EmailAddresses;
    m_PhoneNumbers = other.m_PhoneNumbers;
    m_Connection = other.m_Connection;
    m_Bandwidth = other.m_Bandwidth;
    m_Timing = other.m_Timing;
    m_ZoneAdjustments = other.m_ZoneAdjustments;
    m_EncryptionKeys = other.m_EncryptionKeys;
    m_Attributes = other.m_Attributes;
    m_Medias = other.m_Medias;
    return *this;
}

MessagePtr::~MessagePtr() = default;

MessagePtr* MessagePtr::Initialize() {
    return new MessagePtr;
}

// Copies the first matching line into out; without a match out is untouched.
bool MessagePtr::getMedia(Types::MediaType kind, Types::Media& out) const {
    for (const Types::Media& media : m_Medias) {
        bool matches = false;
        switch (kind) {
        case Types::Audio: matches = media.Type() == "audio"; break;
        case Types::Video: matches = media.Type() == "video"; break;
        case Types::Chat:
        case Types::FileTransfer: {
            if (media.Type() != "message") break;
            bool fileSelector = false;
            for (const Types::Attribute& attribute : media.Attributes())
                if (attribute.Field() == "file-selector") fileSelector = true;
            // Both kinds use "message" lines, and a "file-selector" attribute separates them: with
            // it the line matches FileTransfer, without it Chat.
            matches = fileSelector == (kind == Types::FileTransfer);
            break;
        }
        }
        if (matches) {
            out = media;
            return true;
        }
    }
    return false;
}

Bytes MessagePtr::toString() const {
    Bytes out;
    out << "v=" << static_cast<unsigned int>(m_Version) << Types::kEol;
    out << "o=" << m_Username << ' ' << static_cast<unsigned long long>(m_SessionId) << ' '
        << static_cast<unsigned long long>(m_SessionVersion) << ' ';
    Types::appendNetwork(out, m_AddressType);
    out << ' ' << m_SessionAddress << Types::kEol;
    out << "s=";
    // The parser requires at least one byte after "s=", so an empty name is written as "-" and
    // reads back as that text.
    if (m_SessionName.isEmpty())
        out << '-';
    else
        out << m_SessionName;
    out << Types::kEol;
    if (!m_SessionInformation.isEmpty()) out << "i=" << m_SessionInformation << Types::kEol;
    if (!m_Uri.isEmpty()) out << "u=" << m_Uri << Types::kEol;
    for (const Bytes& email : m_EmailAddresses) out << "e=" << email << Types::kEol;
    for (const Bytes& phone : m_PhoneNumbers) out << "p=" << phone << Types::kEol;
    m_Connection.appendToString(out);
    m_Bandwidth.appendToString(out);
    for (const Types::Timing& timing : m_Timing) timing.appendToString(out);
    // Zone adjustments apply to timings, and the parser accepts z= only after a t= line, so they
    // are left out when there is none.
    if (!m_Timing.isEmpty() && !m_ZoneAdjustments.isEmpty()) {
        out << "z=";
        bool first = true;
        for (const Types::ZoneAdjustment& zone : m_ZoneAdjustments) {
            // The space goes between pairs and not after the last, because the parser takes every
            // space after a pair as the start of another.
            if (!first) out << ' ';
            first = false;
            out << static_cast<unsigned long long>(zone.Offset()) << ' '
                << static_cast<long long>(zone.Adjustment());
        }
        out << Types::kEol;
    }
    m_EncryptionKeys.appendToString(out);
    for (const Types::Attribute& attribute : m_Attributes) attribute.appendToString(out);
    for (const Types::Media& media : m_Medias) media.appendToString(out);
    return out;
}

MessageSmartPtr InitializeMessage() {
    return MessageSmartPtr(MessagePtr::Initialize());
}

// The clone is a separate object with its own count of holders; a null description gives a null
// clone.
MessageSmartPtr CloneMessage(const MessageSmartPtr& description) {
    if (description.isNull()) return MessageSmartPtr();
    return MessageSmartPtr(new MessagePtr(*description.Raw()));
}

MessageSmartPtr ParseMessage(const Bytes& text) {
    // Empty text returns null without running the parser, so no error is logged for it. Text the
    // parser refuses also ends up as a null pointer, but with a log entry.
    if (text.isEmpty()) return MessageSmartPtr();
    return MessageSmartPtr(MessagePtr::Parse(text));
}

}  // namespace Sdp
}  // namespace Ovra
