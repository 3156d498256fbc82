#include "meshtide/bvStudio/ShareMsg.h"

#include <QBuffer>
#include <QDataStream>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvsession/PeerLimits.h"

namespace {

constexpr char kHeader[4] = {'S', 'M', '0', '0'};
constexpr quint32 kHeaderWord = 0x534D3030;
constexpr int kVersionBias = 10 * '0' + '0';

}  // namespace

TShareMsg::TShareMsg(const QString& id, EShareMsgType type) : fId(id), fType(type) {}

bool TShareMsg::serializeOut(QByteArray& bytes) {
    if (fType == kShareMsgNone) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kShareStreamVersion);
    stream.writeRawData(kHeader, sizeof kHeader);
    stream << fId << fNumber << qint32(fType);
    if (fType == kShareMsgGeometry) stream << fRect << fFrameSize << fGeometryNumber << fRegion;
    stream << fPayload;
    return true;
}

bool TShareMsg::serializeIn(QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setVersion(kShareStreamVersion);
    char header[4] = {};
    stream.readRawData(header, sizeof header);
    if (validate(header) != 0) return false;
    bool geometry = false;
    return readBody(stream, geometry) && geometry;
}

bool TShareMsg::serializeIn(QDataStream& stream) {
    qint32 header = 0;
    stream >> header;
    if (quint32(header) != kHeaderWord) return false;
    bool geometry = false;
    return readBody(stream, geometry) && geometry;
}

bool TShareMsg::readBody(QDataStream& stream, bool& geometry) {
    fWholeImage = false;
    qint32 type = 0;
    stream >> fId >> fNumber >> type;
    fType = EShareMsgType(type);
    geometry = fType == kShareMsgGeometry;
    if (geometry) {
        stream >> fRect >> fFrameSize >> fGeometryNumber;
        if (!TPeerRegion::read(stream, fRegion, QStringLiteral("TShareMsg::serializeIn")))
            return false;
    }
    fWholeImage = fType == kShareMsgJpgBaseline || fType == kShareMsgZipBaseline;
    stream >> fPayload;
    return true;
}

int TShareMsg::validate(const char* header) {
    if (header[0] != 'S' || header[1] != 'M') return -1;
    return 10 * header[2] + header[3] - kVersionBias;
}

int TShareMsg::validate(unsigned int header) {
    return header >> 16 == 0x534D ? int(header & 0xFFFF) : -1;
}

bool TShareMsg::validate(QByteArray& bytes) {
    return bytes.size() >= 4 && validate(bytes.constData()) != -1;
}
