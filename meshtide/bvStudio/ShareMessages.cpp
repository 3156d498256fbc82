#include "meshtide/bvStudio/ShareMessages.h"

#include <QBuffer>

#include "meshtide/bvsession/SessionMsg.h"

namespace {

// Reads a 32-bit signed parameter.
bool readInt(const TSessionMsg& msg, int& offset, qint32& value) {
    unsigned int raw = 0;
    if (!msg.ParseData(offset, raw)) return false;
    value = qint32(raw);
    return true;
}

// Reads the named 32-bit signed parameters in order into the document's
// parameters as texts; false when one does not fit.
bool readIntParameters(const TSessionMsg& msg, int& offset, std::initializer_list<const char*> keys,
                       QVariantMap& parameters) {
    for (const char* key : keys) {
        qint32 value = 0;
        if (!readInt(msg, offset, value)) return false;
        parameters.insert(QLatin1String(key), TShareMetadata::number(value));
    }
    return true;
}

// The description's document: "share_stop" for an end announcement, whose
// further parameters are never read, else "share_info" once every fixed
// parameter up to the destination is present.
bool describeInfo(const TSessionMsg& msg, int& offset, QString& objectName, QVariantMap& parameters) {
    QString contentId;
    if (!msg.ParseData(offset, contentId)) return false;
    if (contentId.isEmpty()) {
        objectName = QStringLiteral("share_stop");
        return true;
    }
    objectName = QStringLiteral("share_info");
    parameters.insert(QStringLiteral("content_id"), contentId);
    if (!readIntParameters(msg, offset, {"left", "top", "width", "height"}, parameters)) return false;
    unsigned short baselineQuality = 0;
    unsigned short deltaQuality = 0;
    unsigned char colourDepth = 0;
    unsigned int destination = 0;
    return msg.ParseData(offset, baselineQuality) && msg.ParseData(offset, deltaQuality) &&
           msg.ParseData(offset, colourDepth) && msg.ParseData(offset, destination);
}

TSessionMsg infoMsg(const QString& shareId, const QString& contentId, const QRect& rect, qint16 baselineQuality,
                    qint16 deltaQuality, quint8 colourDepth, quint32 destination) {
    TSessionMsg msg(TSessionMsg::kCmd_ShareInfo, 128);
    msg.AddParam(shareId);
    msg.AddParam(contentId);
    for (const int value : {rect.left(), rect.top(), rect.width(), rect.height()})
        msg.AddParam(static_cast<unsigned int>(value));
    msg.AddParam(static_cast<unsigned short>(baselineQuality));
    msg.AddParam(static_cast<unsigned short>(deltaQuality));
    msg.AddParam(static_cast<unsigned char>(colourDepth));
    msg.AddParam(static_cast<unsigned int>(destination));
    return msg;
}

}  // namespace

TSessionMsg TShareInfoMsg::describe(const QString& shareId, const QString& contentId, const QRect& screenRect,
                                    qint16 baselineQuality, qint16 deltaQuality, quint8 colourDepth,
                                    quint32 destination, const QRegion& screenRegion, const QRegion& clipRegion) {
    TSessionMsg msg =
        infoMsg(shareId, contentId, screenRect, baselineQuality, deltaQuality, colourDepth, destination);
    QByteArray regions;
    QDataStream stream(&regions, QIODevice::WriteOnly);
    stream.setVersion(kShareStreamVersion);
    stream << screenRegion << clipRegion;
    msg.AddParam(regions);
    return msg;
}

TSessionMsg TShareInfoMsg::endAnnouncement(const QString& shareId, quint32 destination) {
    return infoMsg(shareId, QString(), QRect(), 0, 0, 0, destination);
}

bool TShareImagePartHeader::read(const TSessionMsg& msg, int& offset) {
    unsigned int rawVersion = 0;
    if (!msg.ParseData(offset, flags) || !msg.ParseData(offset, rawVersion) || !msg.ParseData(offset, shareId) ||
        !msg.ParseData(offset, partCount) || !msg.ParseData(offset, partIndex))
        return false;
    version = qint32(rawVersion);
    return true;
}

const QString TShareMetadata::kHandshake = QStringLiteral("handshake");
const QString TShareMetadata::kObjectName = QStringLiteral("object_name");
const QString TShareMetadata::kParameters = QStringLiteral("parameters");

QString TShareMetadata::number(qint32 value) { return QString::number(value); }

QVariantMap TShareMetadata::document(QVariantMap handshake, quint32 userId, const QString& objectName,
                                     const QVariantMap& parameters) {
    handshake.insert(QStringLiteral("userid"), number(qint32(userId)));
    QVariantMap result;
    result.insert(kHandshake, handshake);
    result.insert(kObjectName, objectName);
    result.insert(kParameters, parameters);
    return result;
}

void TShareMetadata::attachTo(TSessionMsg& msg, const QVariantMap& handshake) {
    const int command = msg.GetCommand();
    const bool described = command == TSessionMsg::kCmd_ShareInfo ||
                           (command >= TSessionMsg::kCmd_ShareCursorImage && command <= TSessionMsg::kCmd_ShareCursorVisible);
    // Image parts get theirs from their record; nothing else has one.
    if (msg.GetLength() < TSessionMsg::kHeaderSize || !described) return;
    int offset = TSessionMsg::kHeaderSize;
    QString shareId;
    if (!msg.ParseData(offset, shareId)) return;
    QVariantMap parameters;
    parameters.insert(QStringLiteral("share_id"), shareId);
    QString objectName;
    bool complete = false;
    switch (command) {
    case TSessionMsg::kCmd_ShareInfo:
        complete = describeInfo(msg, offset, objectName, parameters);
        break;
    case TSessionMsg::kCmd_ShareCursorImage:
        objectName = QStringLiteral("share_cursor_image");
        complete = readIntParameters(msg, offset, {"hotspotX", "hotspotY"}, parameters);
        break;
    case TSessionMsg::kCmd_ShareCursorPos:
        objectName = QStringLiteral("share_cursor_pos");
        complete = readIntParameters(msg, offset, {"x", "y"}, parameters);
        break;
    case TSessionMsg::kCmd_ShareCursorVisible: {
        objectName = QStringLiteral("share_cursor_visible");
        unsigned char visible = 0;
        complete = msg.ParseData(offset, visible);
        parameters.insert(QStringLiteral("visible"), visible ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    default:
        return;
    }
    if (!complete) return;
    msg.SetJsonObject(document(handshake, msg.GetTag(), objectName, parameters));
}
