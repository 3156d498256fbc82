#include "meshtide/bvStudio/RemoteEventMsg.h"

#include <QBuffer>
#include <QDataStream>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/ShareMessages.h"

namespace {

constexpr int kWrittenVersion = 1;

// Qt's list form, read without reserving the count a peer announces: the
// points end where the data does.
void readPoints(QDataStream& stream, QList<QPoint>& points) {
    points.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QPoint point;
        stream >> point;
        if (stream.status() == QDataStream::Ok) points.append(point);
    }
}

}  // namespace

TRemoteEventMsg::TRemoteEventMsg(ERemoteCommand command, const QString& id) : fId(id), fCommand(command) {}

bool TRemoteEventMsg::toByteArray(QByteArray& bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kShareStreamVersion);
    stream << QStringLiteral("rem-%1").arg(kWrittenVersion) << fId << qint16(fCommand) << fNumber;
    switch (int(fCommand)) {
    case kRemotePointer:
        stream << fVisible << fPosition << fHasImage;
        if (fHasImage) stream << fImage;
        break;
    case 2:
        stream << fPoints;
        break;
    case 3:
    case 4:
        stream << fCode << fFlag << fPoint;
        break;
    case 5:
    case 6:
        stream << fFirstNumber << fSecondNumber << fFlag << fThirdNumber;
        break;
    case 7:
        stream << fCode << fPoint;
        break;
    case 8:
        stream << fSecondSmall << fFirstSmall << fThirdSmall;
        stream.writeBytes(fData.constData(), uint(fData.size()));
        break;
    case 10:
        stream << fVisible;
        break;
    case kRemotePointerWithHotSpot:
        stream << fVisible << fPosition << fHotSpot << fHasImage;
        if (fHasImage) stream << fImage;
        break;
    default:
        break;
    }
    fPoints.clear();
    return true;
}

bool TRemoteEventMsg::fromByteArray(const QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setVersion(kShareStreamVersion);
    QString header;
    qint16 command = 0;
    stream >> header >> fId >> command >> fNumber;
    fCommand = ERemoteCommand(command);
    // Pictures from peers are bounded before Qt allocates them.
    const auto readImage = [&] {
        if (fHasImage) fImage = TPeerPicture::read(stream);
    };
    switch (int(fCommand)) {
    case kRemotePointer:
        stream >> fVisible >> fPosition >> fHasImage;
        readImage();
        break;
    case 2:
        readPoints(stream, fPoints);
        break;
    case 3:
    case 4:
        stream >> fCode >> fFlag >> fPoint;
        break;
    case 5:
    case 6:
        stream >> fFirstNumber >> fSecondNumber >> fFlag >> fThirdNumber;
        break;
    case 7:
        stream >> fCode >> fPoint;
        break;
    case 8: {
        stream >> fSecondSmall >> fFirstSmall >> fThirdSmall;
        char* data = nullptr;
        uint length = 0;
        stream.readBytes(data, length);
        fData = QByteArray(data, int(length));
        delete[] data;
        break;
    }
    case 10:
        stream >> fVisible;
        break;
    case kRemotePointerWithHotSpot:
        stream >> fVisible >> fPosition >> fHotSpot >> fHasImage;
        readImage();
        break;
    default:
        break;
    }
    return true;
}
