#pragma once

#include <QDataStream>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

class TSessionMsg;

// Peers read the stream form of the Qt the system was specified for; it must
// not follow the Qt we build with.
constexpr QDataStream::Version kShareStreamVersion = QDataStream::Qt_5_2;

// Bits of the flag byte that leads every image part (233, 234).
enum EShareFlags : quint8 {
    kShareFlag_Jpeg = 0x01,
    kShareFlag_MatchingBase = 0x20,
    kShareFlag_LowPrioBase = 0x40,
    // Never set by a writer; a part carrying it is ignored.
    kShareFlag_Reserved = 0x80,
};

// The five parameters every image part starts with.
struct TShareImagePartHeader {
    quint8 flags = 0;
    qint32 version = 0;
    QString shareId;
    quint16 partCount = 0;
    quint16 partIndex = 0;

    // Reads them from offset, which it advances; false when one does not fit.
    bool read(const TSessionMsg& msg, int& offset);
};

// The 232 that describes a share, and the one that announces its end.
class TShareInfoMsg {
public:
    static TSessionMsg describe(const QString& shareId, const QString& contentId, const QRect& screenRect,
                                qint16 baselineQuality, qint16 deltaQuality, quint8 colourDepth, quint32 destination,
                                const QRegion& screenRegion, const QRegion& clipRegion);
    // Empty content id, zeros, the destination and no regions.
    static TSessionMsg endAnnouncement(const QString& shareId, quint32 destination);
};

// The JSON metadata document a sharing message may carry: exactly
// "handshake", "object_name" and "parameters", numbers as decimal texts.
class TShareMetadata {
public:
    static const QString kHandshake;
    static const QString kObjectName;
    static const QString kParameters;

    // The document of a message whose user id is userId.
    static QVariantMap document(QVariantMap handshake, quint32 userId, const QString& objectName,
                                const QVariantMap& parameters);
    // A signed 32-bit number as the document writes it.
    static QString number(qint32 value);

    // Attaches the document of a description (232) or cursor message (235,
    // 236, 237), read from the message's own parameters, with the share's
    // handshake values. Any other message, or one too short for what its
    // document needs, keeps the payload it had.
    static void attachTo(TSessionMsg& msg, const QVariantMap& handshake);
};
