#pragma once

#include <QAtomicInteger>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QReadWriteLock>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QVector>

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionScope.h"

class TSessionMgr;

// The registry of every share of a session that this participant knows:
// those it receives and its own. A child of its session manager, which
// hands it the description's sharing limits and through which it sends;
// without one (the roster's own registry) it never sends.
//
// Its lock guards the shares and the counter; shares are copied out under
// it and used after it is released. It is never held while sending,
// logging or emitting; the signals come on the thread that handed in the
// message.
class TSharingMgr : public QObject {
    Q_OBJECT

public:
    // One base or delta image of a share (SharingMgr_ShareImage.h).
    class TShareImage;
    // One share (SharingMgr_Share.h).
    class TShare;

    explicit TSharingMgr(QObject* parent = nullptr);
    ~TSharingMgr() override;

    // Queries; an unknown share answers as an empty one.
    QList<TSessionMsg> shareStateMsgs(QString shareId) const;
    bool shareDiffInfo(QString shareId, int version, QByteArray& data, QString& contentType) const;
    bool shareBaseInfo(QString shareId, int version, QByteArray& data, QString& contentType) const;
    bool shareCursorInfo(QString shareId, bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) const;
    // The bytes of the share's 235 and the offset of its PNG bytes.
    bool shareCursorInfo(QString shareId, QByteArray& data, int& imageOffset) const;
    bool shareDestination(QString shareId, TSessionScope& scope) const;
    bool hasShareImage(QString shareId, int version) const;
    QImage shareImage(QString shareId, int version) const;
    QImage shareImage(QString shareId) const;
    QRect shareScreenRect(QString shareId) const;
    QString shareContentID(QString shareId) const;
    QRegion shareClipRegion(QString shareId) const;
    QRegion shareScreenRegion(QString shareId) const;
    QString shareForContentID(QString contentId) const;
    QString findMatchingShareForSharingContent(QString sharingContext) const;

    // Applies one sharing message from another participant; answers the
    // messages to pass on and appends its log lines to log.
    QList<TSessionMsg> processShareMsg(TSessionMsg msg, QStringList& log);

    // The local user's own shares.
    QString createShare(QString contentId, QRect screenRect, QRegion screenRegion, QRegion clipRegion,
                        unsigned short baselineQuality, unsigned short deltaQuality,
                        TSessionConfig::EColorDepth colourDepth, TSessionScope destination);
    // The bytes of the image messages sent for the frame.
    int updateShare(QString shareId, QImage image, QList<QRect> rects, bool compare);
    bool destroyShare(QString shareId);
    // Removes every share whose id starts with prefix and answers their end
    // announcements, sending nothing.
    QList<TSessionMsg> destroyMatchingShares(QString prefix);
    void setShareCursorVisible(QString shareId, bool visible);
    void setShareCursorPos(QString shareId, QPoint position);
    void setShareCursorImage(QString shareId, QImage image, QPoint hotSpot);

    // Turns the image cache and the metadata documents on; production never
    // calls it, so both stay off.
    void setCacheLifetime(int milliseconds) { cacheLifetime = milliseconds; }

    // Null once the session is gone.
    QPointer<TSessionMgr> sessionMgr;
    mutable QReadWriteLock lock;
    int cacheLifetime = 0;
    int maxDiffWidth = 16384;
    int maxDiffPixels = 1000000;
    int maxDiffDeltaCount = 32;
    int maxPngByteCount = 4194304;
    // Opaque greys 0 to 255: every share's colour table.
    QVector<uint> greyTable;
    QMap<QString, TShare> shares;
    qint32 shareCounter = 0;
    // The bytes of the parts the shares hold for unfinished images, and the
    // order in which those images began.
    QAtomicInteger<qint64> heldPartBytes{0};
    QAtomicInteger<quint64> partialSequence{0};

signals:
    void sigCreated(QString shareId);
    void sigUpdated(QString shareId, QList<QRect> rects);
    void sigDestroyed(QString shareId);
    void sigCursorChanged(QString shareId);

private:
    // A 232: a share begins or ends.
    QList<TSessionMsg> processInfoMsg(TSessionMsg msg, QStringList& log);
    // Drops the oldest unfinished images of any share while the parts held
    // pass the bound.
    void trimHeldParts(QStringList& log);
    // A copy of the share, an empty one when unknown.
    TShare find(const QString& shareId) const;
    // Sends through the session manager, when there still is one.
    void send(const TSessionMsg& msg, TSessionMsg::EPriorities priority) const;
};
