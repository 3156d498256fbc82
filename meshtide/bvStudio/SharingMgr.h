#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include "meshtide/bvsession/SessionMsg.h"

class TSessionMgr;

// The share registry of a session, a child of its session manager.
// Completed with application sharing; so far the limits the manager hands
// it from the description, and the answers of a registry without shares.
class TSharingMgr : public QObject {
    Q_OBJECT

public:
    // One base or delta image of a share (SharingMgr_ShareImage.h).
    class TShareImage;

    explicit TSharingMgr(QObject* parent = nullptr);

    // The messages to pass on; log lines are appended to log.
    QList<TSessionMsg> processShareMsg(TSessionMsg msg, QStringList& log);

    QRegion shareClipRegion(QString shareId) const;
    QRegion shareScreenRegion(QString shareId) const;
    QRect shareScreenRect(QString shareId) const;
    QString shareContentID(QString shareId) const;
    bool shareCursorInfo(QString shareId, bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) const;
    QImage shareImage(QString shareId) const;
    QString shareForContentID(QString contentId) const;
    QString findMatchingShareForSharingContent(QString key) const;

    // Null once the session is gone.
    QPointer<TSessionMgr> sessionMgr;
    int cacheLifetime = 0;
    int maxDiffWidth = 16384;
    int maxDiffPixels = 1000000;
    int maxDiffDeltaCount = 32;
    int maxPngByteCount = 4194304;
};
