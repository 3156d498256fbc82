#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// A cursor or remote-input event of the sharing channels ("rem-1").
// Commands 1 and 11 carry the pointer: its position, visibility and shape.
class TRemoteEventMsg {
public:
    enum ERemoteCommand : qint16 { kRemotePointer = 1, kRemotePointerWithHotSpot = 11 };

    TRemoteEventMsg(ERemoteCommand command, const QString& id);

    // Always true; the point list is cleared once written.
    bool toByteArray(QByteArray& bytes);
    // Always true: the header is not checked.
    bool fromByteArray(const QByteArray& bytes);

    QString fId;
    ERemoteCommand fCommand;
    qint32 fNumber = -2;
    bool fVisible = false;
    QPoint fPosition{-1, -1};
    bool fHasImage = false;
    QImage fImage;
    QList<QPoint> fPoints;
    qint16 fCode = 0;
    bool fFlag = false;
    QPoint fPoint{-1, -1};
    QPoint fHotSpot{0, 0};
    qint32 fFirstNumber = 0;
    qint32 fSecondNumber = 0;
    qint32 fThirdNumber = 0;
    qint16 fFirstSmall = 0;
    qint16 fSecondSmall = 0;
    qint16 fThirdSmall = 0;
    QByteArray fData;
    // Carried by no command.
    QImage fSecondImage;
    QString fText;
};
