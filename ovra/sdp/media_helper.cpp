#include "ovra/sdp/media_helper.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/sdp/a_rtpmap.h"
#include "ovra/sdp/attribute_scan.h"

OVRA_LOG_SOURCE("ovra/sdp/media_helper")

namespace Ovra {
namespace Sdp {
namespace Helpers {

using Types::Attribute;
using Types::Media;

namespace {

struct StaticPayloadType {
    short payloadType;
    const char* name;
    unsigned int clockRate;
    unsigned char channels;
    Types::AV kind;
};

// RFC 3551 tables 4 and 5, without 14 (MPA) and with 33 (MP2T) as video.
const StaticPayloadType kStaticPayloadTypes[] = {
    {0, "PCMU", 8000, 1, Types::AV_Audio},    {3, "GSM", 8000, 1, Types::AV_Audio},
    {4, "G723", 8000, 1, Types::AV_Audio},    {5, "DVI4", 8000, 1, Types::AV_Audio},
    {6, "DVI4", 16000, 1, Types::AV_Audio},   {7, "LPC", 8000, 1, Types::AV_Audio},
    {8, "PCMA", 8000, 1, Types::AV_Audio},    {9, "G722", 8000, 1, Types::AV_Audio},
    {10, "L16", 44100, 2, Types::AV_Audio},   {11, "L16", 44100, 1, Types::AV_Audio},
    {12, "QCELP", 8000, 1, Types::AV_Audio},  {13, "CN", 8000, 1, Types::AV_Audio},
    {15, "G728", 8000, 1, Types::AV_Audio},   {16, "DVI4", 11025, 1, Types::AV_Audio},
    {17, "DVI4", 22050, 1, Types::AV_Audio},  {18, "G729", 8000, 1, Types::AV_Audio},
    {25, "CelB", 90000, 1, Types::AV_Video},  {26, "JPEG", 90000, 1, Types::AV_Video},
    {28, "nv", 90000, 1, Types::AV_Video},    {31, "H261", 90000, 1, Types::AV_Video},
    {32, "MPV", 90000, 1, Types::AV_Video},   {33, "MP2T", 90000, 1, Types::AV_Video},
    {34, "H263", 90000, 1, Types::AV_Video},
};

const char* mediaTypeOf(Types::AV kind) {
    return kind == Types::AV_Audio ? "audio" : "video";
}

// The index-th line of the type (-1: the first with a port) in a const or
// a writable media list.
template <class MediaList>
auto findLine(MediaList& medias, const char* type, int index)
    -> std::remove_reference_t<decltype(*medias.begin())>* {
    int number = 0;
    for (auto& media : medias) {
        if (media.Type() != type) continue;
        if (index == -1 ? media.Port() != 0 : number == index) return &media;
        ++number;
    }
    return nullptr;
}

// The attribute fields a codec is read from, told apart by length first:
// getCodec looks at every attribute of the line once per format.
enum class CodecField { None, Rtpmap, Fmtp, RtcpFb };

template <size_t N>
bool fieldIs(const Bytes& field, const char (&name)[N]) {
    return field.Length() == N - 1 && std::memcmp(field.Ptr(), name, N - 1) == 0;
}

CodecField codecFieldOf(const Bytes& field) {
    if (fieldIs(field, "rtpmap")) return CodecField::Rtpmap;
    if (fieldIs(field, "fmtp")) return CodecField::Fmtp;
    if (fieldIs(field, "rtcp-fb")) return CodecField::RtcpFb;
    return CodecField::None;
}

// rtpmap and fmtp values name their payload type first; only a value whose
// leading payload type is read counts for it.
bool leadsWith(const Bytes& value, short payloadType) {
    short leading = -1;
    size_t next = 0;
    return Attributes::Scan::leadingPayloadType(value, leading, next) ==
               Attributes::Scan::Outcome::Stored &&
           leading == payloadType;
}

// The leading token of an rtcp-fb value read as an integer of radix 0, -1
// when it is none. Plain decimal tokens, the usual case, skip the copy.
long long rtcpFbNumber(const Bytes& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(value.Ptr());
    const unsigned long n = value.Length();
    unsigned long end = 0;
    uint64_t number = 0;
    while (end < n && Attributes::Scan::isDigit(p[end])) Attributes::Scan::addDigit(number, p[end++]);
    if (end > 0 && p[0] != '0' && (end == n || p[end] == ' '))
        return static_cast<long long>(number);
    const int space = value.Find(' ');
    const Bytes token = space < 0 ? value : value.subString(0, space);
    return token.toNumber(-1, 0);
}

// An rtcp-fb value belongs to the payload type that the low 8 bits of its
// leading number give; all ones ("*" included) is no payload type.
bool rtcpFbBelongsTo(const Bytes& value, short payloadType) {
    const auto low = static_cast<signed char>(rtcpFbNumber(value) & 0xFF);
    return low != -1 && low == payloadType;
}

Bytes rtcpFbFeedback(const Bytes& value) {
    const int space = value.Find(' ');
    return space < 0 ? value : value.subString(static_cast<unsigned long>(space) + 1);
}

// Trimmed, an optional sign, then nothing but decimal digits.
bool wholeNumber(const Bytes& value, long long& out) {
    Bytes text = value;
    text.trimWhiteSpace();
    const char* p = text.Ptr();
    unsigned long n = text.Length(), i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    if (i == n) return false;
    for (unsigned long j = i; j < n; ++j)
        if (!Attributes::Scan::isDigit(static_cast<unsigned char>(p[j]))) return false;
    out = text.toNumber(0, 10);
    return true;
}

Bytes decimal(long long value) {
    Bytes out;
    out << value;
    return out;
}

}  // namespace

// What getCodec reads from one line, gathered in a single walk over its
// attributes; each format's codec is built when first asked for.
struct CodecIndex {
    struct Fields {
        explicit Fields(short type) : payloadType(type) {}
        short payloadType;
        Bytes rtpmap;
        Bytes fmtp;
        bool hasRtpmap = false;
        bool hasFmtp = false;
        // Only its rtcp-fb list is used, collected as the codec would.
        Codec feedback{-1};
    };
    struct Format {
        short payloadType = -1;
        bool readable = false;
        bool built = false;
        // A broken rtpmap logs each time the codec is read.
        bool rebuildEachTime = false;
        Codec codec{-1};
    };

    explicit CodecIndex(const Media& line);
    bool describes(const Media& line) const {
        return formatCount == line.Formats().Count() && attributeCount == line.Attributes().Count();
    }
    Fields& fieldsOf(short payloadType);
    const Fields* findFields(short payloadType) const;
    Codec build(Format& format) const;

    // Payload types 0 to 127 find their fields directly (position + 1, 0 for none).
    static constexpr short kDirect = 128;
    unsigned int formatCount;
    unsigned int attributeCount;
    uint32_t positionOf[kDirect] = {};
    std::vector<Fields> fields;
    std::vector<Format> formats;
};

CodecIndex::CodecIndex(const Media& line)
    : formatCount(line.Formats().Count()), attributeCount(line.Attributes().Count()) {
    fields.reserve(formatCount < 64 ? formatCount : 64);
    for (const Attribute& attribute : line.Attributes()) {
        const Bytes& value = attribute.Value();
        const CodecField kind = codecFieldOf(attribute.Field());
        if (kind == CodecField::None) continue;
        if (kind == CodecField::RtcpFb) {
            // It belongs to the payload type of its low 8 bits, read signed.
            const auto low = static_cast<signed char>(rtcpFbNumber(value) & 0xFF);
            if (low != -1) fieldsOf(low).feedback.addRtcpFbParam(rtcpFbFeedback(value));
            continue;
        }
        short payloadType = -1;
        size_t next = 0;
        if (Attributes::Scan::leadingPayloadType(value, payloadType, next) !=
            Attributes::Scan::Outcome::Stored)
            continue;
        Fields& entry = fieldsOf(payloadType);
        if (kind == CodecField::Rtpmap && !entry.hasRtpmap) {
            entry.rtpmap = value;
            entry.hasRtpmap = true;
        } else if (kind == CodecField::Fmtp && !entry.hasFmtp) {
            entry.fmtp = value;
            entry.hasFmtp = true;
        }
    }
    // Only the first 256 formats can be asked for.
    formats.resize(formatCount < 256 ? formatCount : 256);
    auto format = formats.begin();
    for (const Bytes& text : line.Formats()) {
        if (format == formats.end()) break;
        bool isNumber = false;
        const long long number = text.toNumber(-1, 10, &isNumber);
        format->readable = isNumber && number != -1;
        format->payloadType = static_cast<short>(number);
        ++format;
    }
}

CodecIndex::Fields& CodecIndex::fieldsOf(short payloadType) {
    const bool direct = payloadType >= 0 && payloadType < kDirect;
    if (direct && positionOf[payloadType]) return fields[positionOf[payloadType] - 1];
    if (!direct)
        for (Fields& entry : fields)
            if (entry.payloadType == payloadType) return entry;
    fields.emplace_back(payloadType);
    if (direct) positionOf[payloadType] = static_cast<uint32_t>(fields.size());
    return fields.back();
}

const CodecIndex::Fields* CodecIndex::findFields(short payloadType) const {
    if (payloadType >= 0 && payloadType < kDirect && positionOf[payloadType])
        return &fields[positionOf[payloadType] - 1];
    for (const Fields& entry : fields)
        if (entry.payloadType == payloadType) return &entry;
    return nullptr;
}

Codec CodecIndex::build(Format& format) const {
    if (!format.readable) return Codec(-1);
    Codec codec(format.payloadType);
    const Fields* entry = findFields(codec.ID());
    if (!entry) return codec;
    if (entry->hasRtpmap) {
        Attributes::rtpmap map(static_cast<short>(-1));
        format.rebuildEachTime = !map.parse(entry->rtpmap);
        codec.setName(map.Name());
        codec.setClockRate(map.ClockRate());
        codec.setChannels(map.Channels());
    }
    if (entry->hasFmtp) codec.setParameters(Attributes::fmtp(entry->fmtp).Value());
    codec.setRtcpFbParams(entry->feedback.RtcpFbParams());
    return codec;
}

Codec::Codec(short payloadType) : m_PayloadType(payloadType) {
    if (payloadType < 0 || payloadType > 34) return;
    for (const StaticPayloadType& entry : kStaticPayloadTypes) {
        if (entry.payloadType != payloadType) continue;
        m_Type = entry.kind;
        m_Name = Bytes(entry.name);
        m_ClockRate = entry.clockRate;
        m_Channels = entry.channels;
        break;
    }
}

void Codec::addRtcpFbParam(const Bytes& param) {
    if (!RtcpFbParamExists(param)) m_RtcpFbParams.Append(param);
}

bool Codec::RtcpFbParamExists(const Bytes& param) const {
    return m_RtcpFbParams.Contains(param);
}

AVMedia::AVMedia(const MessageSmartPtr& description, Types::AV kind, int index)
    : m_Type(kind), m_Message(description), m_Index(index) {}

const Media* AVMedia::FindOwnMedia() const {
    if (m_Message.isNull()) return nullptr;
    const MessagePtr& message = *m_Message.Raw();
    return findLine(message.Medias(), mediaTypeOf(m_Type), m_Index);
}

Media* AVMedia::FindOwnMedia() {
    if (m_Message.isNull()) return nullptr;
    return findLine(m_Message->Medias(), mediaTypeOf(m_Type), m_Index);
}

Media* AVMedia::CreateOwnMedia() {
    if (m_Message.isNull()) return nullptr;
    Media line;
    line.setType(Bytes(mediaTypeOf(m_Type)));
    line.setProtocol(Bytes("RTP/AVP"));
    m_Message->Medias().Append(line);
    return FindOwnMedia();
}

Media* AVMedia::writableMedia(const char* operation) {
    Media* line = FindOwnMedia();
    if (!line) line = CreateOwnMedia();
    if (!line) OVRA_ERROR << operation << ": Error creating new media!";
    return line;
}

int AVMedia::getPort() const {
    const Media* line = FindOwnMedia();
    return line ? line->Port() : -1;
}

int AVMedia::numberOfPorts() const {
    const Media* line = FindOwnMedia();
    return line ? line->NumberOfPorts() : -1;
}

Types::ConnectionInfo AVMedia::getConnectionInfo() const {
    const Media* line = FindOwnMedia();
    if (!line) return Types::ConnectionInfo();
    if (!line->getConnectionInfo().NetworkAddress().isEmpty()) return line->getConnectionInfo();
    const Types::ConnectionInfo& session = m_Message.Raw()->getConnectionInfo();
    return session.NetworkAddress().isEmpty() ? Types::ConnectionInfo() : session;
}

Types::Bandwidth AVMedia::getBandwidth() const {
    const Media* line = FindOwnMedia();
    if (!line) return Types::Bandwidth();
    return line->getBandwidth().Value() != 0 ? line->getBandwidth()
                                             : m_Message.Raw()->getBandwidth();
}

Types::Direction AVMedia::getDirection() const {
    const Media* line = FindOwnMedia();
    if (!line) return Types::None;
    const Types::Direction own = line->getDirection();
    return own != Types::None ? own : Types::directionIn(m_Message.Raw()->Attributes());
}

unsigned char AVMedia::Codecs() const {
    const Media* line = FindOwnMedia();
    return line ? static_cast<unsigned char>(line->Formats().Count()) : 0;
}

Codec AVMedia::getCodec(unsigned char position) const {
    const Media* line = FindOwnMedia();
    if (!line || position >= line->Formats().Count()) return Codec(-1);
    if (!line->m_Codecs || !line->m_Codecs->describes(*line))
        line->m_Codecs = std::make_shared<CodecIndex>(*line);
    CodecIndex::Format& format = line->m_Codecs->formats[position];
    if (format.built) return format.codec;
    Codec codec = line->m_Codecs->build(format);
    if (!format.rebuildEachTime) {
        format.codec = codec;
        format.built = true;
    }
    return codec;
}

bool AVMedia::getFramerate(signed char& out) const {
    const Media* line = FindOwnMedia();
    if (!line) return false;
    for (const Attribute& attribute : line->Attributes()) {
        if (attribute.Field() != "framerate") continue;
        long long rate = 0;
        if (!wholeNumber(attribute.Value(), rate)) {
            out = 0;
            return false;
        }
        out = static_cast<signed char>(rate & 0xFF);
        return true;
    }
    return false;
}

bool AVMedia::getCrypto(Attributes::crypto& out) const {
    const Media* line = FindOwnMedia();
    if (!line) return false;
    for (const Attribute& attribute : line->Attributes()) {
        if (attribute.Field() != "crypto") continue;
        out = Attributes::crypto(attribute.Value());
        if (out.Suite() == "AES_CM_128_HMAC_SHA1_80") return true;
    }
    return false;
}

bool AVMedia::operator==(const AVMedia& other) const {
    if (getDirection() != other.getDirection() || getPort() != other.getPort()) return false;
    if (getConnectionInfo().NetworkAddress() != other.getConnectionInfo().NetworkAddress())
        return false;
    const unsigned char formats = Codecs();
    if (formats != other.Codecs()) return false;
    for (unsigned char i = 0; i < formats; ++i)
        if (getCodec(i).ID() != other.getCodec(i).ID()) return false;
    return true;
}

void AVMedia::setPort(unsigned short port) {
    if (Media* line = writableMedia("setPort")) line->setPort(port);
}

void AVMedia::setNumberOfPorts(unsigned char count) {
    if (Media* line = writableMedia("setNumberOfPorts")) line->setNumberOfPorts(count);
}

void AVMedia::setProtocol(const Bytes& protocol) {
    if (Media* line = writableMedia("setProtocol")) line->setProtocol(protocol);
}

void AVMedia::setDirection(Types::Direction direction) {
    if (Media* line = writableMedia("setDirection")) line->setDirection(direction);
}

void AVMedia::setConnectionInfo(const Types::ConnectionInfo& connection) {
    if (Media* line = writableMedia("setConnectionInfo")) line->setConnectionInfo(connection);
}

void AVMedia::setBandwidth(const Types::Bandwidth& bandwidth) {
    if (Media* line = writableMedia("setBandwidth")) line->setBandwidth(bandwidth);
}

bool AVMedia::setCodec(const Codec& codec) {
    Media* line = writableMedia("setCodec");
    if (!line) return false;
    const short payloadType = codec.ID();
    if (payloadType == -1) return false;
    const Bytes number = decimal(payloadType);

    Container::List<Bytes>& formats = line->Formats();
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        if (*it != number) continue;
        it.Remove();
        break;
    }
    bool rtpmapGone = false, fmtpGone = false;
    Container::List<Attribute>& attributes = line->Attributes();
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const Bytes& value = it->Value();
        bool drop = false;
        switch (codecFieldOf(it->Field())) {
        case CodecField::Rtpmap:
            drop = !rtpmapGone && leadsWith(value, payloadType);
            rtpmapGone = rtpmapGone || drop;
            break;
        case CodecField::Fmtp:
            drop = !fmtpGone && leadsWith(value, payloadType);
            fmtpGone = fmtpGone || drop;
            break;
        case CodecField::RtcpFb: drop = rtcpFbBelongsTo(value, payloadType); break;
        case CodecField::None: break;
        }
        if (drop) it.Remove();
    }

    formats.Append(number);
    Bytes map = number;
    if (!codec.Name().isEmpty()) map << ' ' << codec.Name() << '/' << codec.ClockRate();
    if (codec.Channels() >= 2) map << '/' << static_cast<unsigned int>(codec.Channels());
    attributes.Append(Attribute(Bytes("rtpmap"), map));
    if (!codec.Parameters().isEmpty()) {
        Bytes parameters = number;
        parameters << ' ' << codec.Parameters();
        attributes.Append(Attribute(Bytes("fmtp"), parameters));
    }
    for (const Bytes& feedback : codec.RtcpFbParams()) {
        Bytes value = number;
        value << ' ' << feedback;
        attributes.Append(Attribute(Bytes("rtcp-fb"), value));
    }
    return true;
}

void AVMedia::setFramerate(unsigned char rate) {
    Media* line = writableMedia("setFramerate");
    if (!line) return;
    Container::List<Attribute>& attributes = line->Attributes();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (it->Field() == "framerate") it.Remove();
    attributes.Append(Attribute(Bytes("framerate"), decimal(rate)));
}

void AVMedia::setCrypto(const Attributes::crypto& keying, bool requested) {
    Media* line = writableMedia("setCrypto");
    if (!line) return;
    Container::List<Attribute>& attributes = line->Attributes();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (it->Field() == "crypto" || (requested && it->Field() == "3ge2ae")) it.Remove();
    if (requested) attributes.Append(Attribute(Bytes("3ge2ae"), Bytes("requested")));
    attributes.Append(Attribute(Bytes("crypto"), keying.Render()));
    line->setProtocol(Bytes("RTP/SAVP"));
}

void AVMedia::ResetMedia(int n) {
    if (m_Message.isNull()) return;
    const char* type = mediaTypeOf(m_Type);
    int number = 0;
    for (Media& media : m_Message->Medias()) {
        if (media.Type() != type) continue;
        if (n == -1 || number == n) {
            media.Formats().Clear();
            media.Attributes().Clear();
            media.setPort(0);
            media.setDirection(Types::None);
        }
        ++number;
    }
}

void AVMedia::setAllMediaDirections(Types::Direction direction) {
    if (m_Message.isNull()) return;
    for (Media& media : m_Message->Medias()) media.setDirection(direction);
}

int FindNonZeroMedia(const MessageSmartPtr& description, Types::AV kind, Types::SdpProto profile) {
    if (description.isNull()) return -1;
    const MessagePtr& message = *description.Raw();
    const char* type = mediaTypeOf(kind);
    const char* wanted = profile == Types::Proto_SAVP ? "RTP/SAVP" : "RTP/AVP";
    int number = 0;
    for (const Media& media : message.Medias()) {
        if (media.Type() != type) continue;
        if (media.Port() != 0 && (profile == Types::Proto_Any || media.Protocol() == wanted))
            return number;
        ++number;
    }
    return -1;
}

}  // namespace Helpers
}  // namespace Sdp
}  // namespace Ovra
