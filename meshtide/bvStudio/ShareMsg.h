#pragma once

#include <QByteArray>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class QDataStream;

// One picture message of a channel share, headed by the raw bytes "SM00":
// the share's geometry, a whole picture or a set of changed blocks.
class TShareMsg {
public:
    enum EShareMsgType : qint32 {
        kShareMsgNone = 0,
        kShareMsgGeometry = 1,
        kShareMsgJpgBaseline = 2,
        kShareMsgZipBaseline = 3,
        kShareMsgJpgCluster = 4,
        kShareMsgZipCluster = 5,
    };

    TShareMsg(const QString& id, EShareMsgType type);

    bool serializeOut(QByteArray& bytes);
    // True only for a geometry message read whole.
    bool serializeIn(QByteArray& bytes);
    bool serializeIn(QDataStream& stream);

    static int validate(const char* header);
    static int validate(unsigned int header);
    static bool validate(QByteArray& bytes);

    QString fId;
    qint32 fNumber = -1;
    EShareMsgType fType;
    QByteArray fPayload;
    QSize fFrameSize{-1, -1};
    qint32 fGeometryNumber = 0;
    QRegion fRegion;
    QRect fRect;
    bool fWholeImage = false;

private:
    // The fields after the header; false when the region is refused.
    bool readBody(QDataStream& stream, bool& geometry);
};
