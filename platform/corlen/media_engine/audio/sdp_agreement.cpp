#include "platform/corlen/media_engine/audio/sdp_agreement.h"

#include <QList>

#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/media_helper.h"
#include "platform/corlen/media_engine/audio/codec_catalogue.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sdp::Helpers::Codec;
using Ovra::Sdp::Types::Direction;
using Ovra::Sdp::Types::Media;

QByteArray qbytes(const Ovra::Bytes& bytes) {
    return bytes.isNull() ? QByteArray() : QByteArray(bytes.Ptr(), static_cast<int>(bytes.Length()));
}

// The line AVMedia picks with index -1: the first line of the kind with a
// port.
const Media* firstLine(const Ovra::Sdp::MessageSmartPtr& description, const char* type) {
    for (const Media& media : description->Medias())
        if (media.Type() == type && media.Port() != 0) return &media;
    return nullptr;
}

QByteArray attribute(const Media& line, const char* name) {
    for (const auto& a : line.Attributes())
        if (a.Field() == name) return qbytes(a.Value());
    return QByteArray();
}

QList<Codec> codecsOf(const AVMedia& line) {
    QList<Codec> codecs;
    for (unsigned char i = 0; i < line.Codecs(); ++i) codecs << line.getCodec(i);
    return codecs;
}

int channelsOf(const Codec& codec) { return codec.Channels() ? codec.Channels() : 1; }

const Codec* sameFormat(const QList<Codec>& codecs, const Codec& wanted) {
    for (const Codec& codec : codecs)
        if (qbytes(codec.Name()).compare(qbytes(wanted.Name()), Qt::CaseInsensitive) == 0 &&
            codec.ClockRate() == wanted.ClockRate())
            return &codec;
    return nullptr;
}

AgreedFormat agreed(const Codec& theirs, const Codec& ours) {
    AgreedFormat format;
    format.name = qbytes(theirs.Name());
    format.clockRate = static_cast<int>(theirs.ClockRate());
    format.channels = channelsOf(theirs);
    format.sendPayloadType = theirs.ID();
    format.receivePayloadType = ours.ID();
    return format;
}

bool sends(Direction d) { return d == Ovra::Sdp::Types::SendRecv || d == Ovra::Sdp::Types::SendOnly || d == Ovra::Sdp::Types::None; }
bool takes(Direction d) { return d == Ovra::Sdp::Types::SendRecv || d == Ovra::Sdp::Types::RecvOnly || d == Ovra::Sdp::Types::None; }

struct Crypto {
    QByteArray tag;
    QByteArray suite;
    QByteArray key;
};

QList<Crypto> cryptosOf(const Media& line) {
    QList<Crypto> cryptos;
    for (const auto& a : line.Attributes()) {
        if (a.Field() != "crypto") continue;
        const Ovra::Sdp::Attributes::crypto value(a.Value());
        if (value.KeyParams().Count() == 0) continue;
        const auto& key = value.KeyParams()[0];
        cryptos << Crypto{qbytes(value.Tag()), qbytes(value.Suite()),
                          qbytes(key.Field()) + ':' + qbytes(key.Value())};
    }
    return cryptos;
}

bool isSecureProfile(const Media& line) { return line.Protocol() == "RTP/SAVP"; }

// Pairs the peer's crypto lines with ours by tag and suite, first usable
// pair wins.
bool agreeKeys(const Media& ours, const Media& theirs, StreamDescription& out, QString* error) {
    const QList<Crypto> mine = cryptosOf(ours);
    for (const Crypto& their : cryptosOf(theirs)) {
        const std::optional<SrtpSuite> suite = srtpSuiteNamed(their.suite);
        if (!suite) continue;
        for (const Crypto& own : mine) {
            if (own.tag != their.tag || own.suite != their.suite) continue;
            out.sendKey = srtpKeyFromInline(*suite, own.key);
            out.receiveKey = srtpKeyFromInline(*suite, their.key);
            if (out.sendKey && out.receiveKey) return true;
        }
    }
    out.sendKey.reset();
    out.receiveKey.reset();
    if (error) *error = QStringLiteral("no SRTP key pair the engine can use");
    return false;
}

std::optional<StreamDescription> refuse(QString* error, const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return std::nullopt;
}

}  // namespace

std::optional<StreamDescription> agreedMedia(const Ovra::Sdp::MessageSmartPtr& ours,
                                             const Ovra::Sdp::MessageSmartPtr& theirs, Ovra::Sdp::Types::AV kind,
                                             const UsableFormat& usable, QString* error) {
    if (ours.isNull() || theirs.isNull()) return refuse(error, "a description is missing");
    const bool audio = kind == Ovra::Sdp::Types::AV_Audio;
    const char* type = audio ? "audio" : "video";
    const Media* ourLine = firstLine(ours, type);
    const Media* theirLine = firstLine(theirs, type);
    if (!ourLine || !theirLine) return refuse(error, audio ? "no audio line with a port" : "no video line with a port");

    const AVMedia ourMedia(ours, kind, -1);
    const AVMedia theirMedia(theirs, kind, -1);
    const QList<Codec> ourCodecs = codecsOf(ourMedia);
    StreamDescription description;
    for (const Codec& their : codecsOf(theirMedia)) {
        const Codec* own = sameFormat(ourCodecs, their);
        if (!own) continue;
        const QByteArray name = qbytes(their.Name());
        if (audio && CodecCatalogue::isTelephoneEvent(name)) {
            if (!description.telephoneEvent.isSet()) description.telephoneEvent = agreed(their, *own);
        } else if (!description.codec.isSet() && usable(name, static_cast<int>(their.ClockRate()))) {
            description.codec = agreed(their, *own);
        }
    }
    if (!description.codec.isSet()) return refuse(error, audio ? "no common audio format" : "no common video format");
    // Events keep the audio's clock: others would stamp wrong times.
    if (description.telephoneEvent.clockRate != description.codec.clockRate) description.telephoneEvent = AgreedFormat();

    const QHostAddress address(QString::fromLatin1(qbytes(theirMedia.getConnectionInfo().NetworkAddress())));
    if (address.isNull() || address.protocol() == QAbstractSocket::UnknownNetworkLayerProtocol) return refuse(error, "the peer's media address is not an IP address");
    description.remoteAddress = address;
    description.remoteRtpPort = theirLine->Port();
    bool ok = false;
    const int rtcp = attribute(*theirLine, "rtcp").split(' ').value(0).toInt(&ok);
    description.remoteRtcpPort = ok && rtcp > 0 && rtcp < 65536 ? static_cast<quint16>(rtcp)
                                                              : static_cast<quint16>(theirLine->Port() + 1);
    const int ptime = attribute(*theirLine, "ptime").toInt(&ok);
    if (ok && ptime >= 10 && ptime <= 120) description.ptimeMs = ptime;

    const Direction ourDirection = ourMedia.getDirection();
    const Direction theirDirection = theirMedia.getDirection();
    // An old-style hold names no address to send to.
    description.sending = sends(ourDirection) && takes(theirDirection) && !address.isEqual(QHostAddress::AnyIPv4) &&
                          !address.isEqual(QHostAddress::AnyIPv6);
    description.receiving = takes(ourDirection) && sends(theirDirection);

    if (isSecureProfile(*ourLine) != isSecureProfile(*theirLine))
        return refuse(error, "one side encrypts and the other does not");
    if (isSecureProfile(*ourLine) && !agreeKeys(*ourLine, *theirLine, description, error)) return std::nullopt;
    return description;
}

std::optional<StreamDescription> agreedAudio(const Ovra::Sdp::MessageSmartPtr& ours,
                                             const Ovra::Sdp::MessageSmartPtr& theirs, QString* error) {
    return agreedMedia(ours, theirs, Ovra::Sdp::Types::AV_Audio,
                       [](const QByteArray& name, int clockRate) { return CodecCatalogue::find(name, clockRate) != nullptr; },
                       error);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
