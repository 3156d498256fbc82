#pragma once

#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVector>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_ShareImage.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionScope.h"

// One share of the registry, received or the local user's own: its identity
// and geometry, the 232 that announces it, its images by version, the
// sharer's cursor with the three messages carrying it, and the handshake
// values of its metadata documents.
//
// A handle on state that its copies share (no copy on write), guarded by the
// state's own non-recursive read-write lock: queries read-lock and setters
// write-lock for their whole run and never re-enter the share. The registry's
// lock comes before a share's, a share's before an image record's.
class TSharingMgr::TShare {
public:
    // The parts received so far of one image.
    struct SImageMsgInfo {
        QMap<unsigned short, TSessionMsg> parts;
        unsigned short count = 0;
        // When the image began, among the registry's, and what its parts hold.
        quint64 sequence = 0;
        qint64 bytes = 0;
    };

    // An empty share: what the registry answers for an unknown id.
    TShare();
    TShare(TSharingMgr* registry, QString shareId, long sessionId, long userId, QString contentId, QRect screenRect,
           QSize blockSize, QRegion screenRegion, QRegion clipRegion, short baselineQuality, short deltaQuality,
           TSessionConfig::EColorDepth depth, QVector<unsigned int> colourTable, TSessionScope destination, bool own);
    TShare(const TShare& other);
    TShare& operator=(const TShare& other);
    ~TShare();

    void setBreakout(int group);
    // False, rebuilding nothing, when the value is unchanged.
    bool setCursorVisible(bool visible);
    bool setCursorPos(QPoint pos);
    bool setCursor(QImage image, QPoint hotSpot);

    TSessionMsg infoMsg() const;
    // Everything a newcomer needs, in order.
    QList<TSessionMsg> msgs() const;
    bool hasBase(int version) const;
    TSharingMgr::TShareImage base(int version) const;
    TSharingMgr::TShareImage diff(int version) const;
    TSharingMgr::TShareImage latestBaseImage() const;
    QImage cursor() const;

    // Attaches the metadata document of a 232 or cursor message; lock false
    // when the caller holds the share's lock already.
    void addJson(TSessionMsg& msg, bool lock) const;

    // A received share's image part (the flag byte, version and share id
    // already read, offset after them) and cursor message (offset after the
    // share id): what to pass on; rects gets the changed area of the image.
    QList<TSessionMsg> processImageMsg(TSessionMsg msg, unsigned char flags, int version, int offset,
                                       QList<QRect>& rects, QStringList& log);
    QList<TSessionMsg> processCursorMsg(TSessionMsg msg, int offset, QStringList& log);
    // The registry's order of this share's oldest unfinished image (the
    // largest value without one), and dropping it.
    quint64 oldestPartialSequence() const;
    bool dropOldestPartial(QStringList& log);

    // An own share's new frame as new base or delta records, in version order.
    QList<TSharingMgr::TShareImage> update(QImage image, QList<QRect> rects, bool compare);
    // The current base's parts when it is due to be sent again in the background.
    QList<TSessionMsg> sharerBaseMsgs(unsigned long minInterval, int deltaBytesLimit);

    // Read by the registry.
    QString shareId() const;
    long userId() const;
    QString contentId() const;
    QRect screenRect() const;
    QRegion screenRegion() const;
    QRegion clipRegion() const;
    TSessionScope destination() const;
    bool isOwn() const;
    void cursorInfo(bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) const;
    // The 235 and the offset of its PNG bytes; the 236 and the 237.
    TSessionMsg cursorImageMsg(int& imageOffset) const;
    TSessionMsg cursorPosMsg() const;
    TSessionMsg cursorVisibleMsg() const;

    class TImpl;
    // The state, for the share's own processing and its tests.
    TImpl& impl() const { return *d; }

private:
    QExplicitlySharedDataPointer<TImpl> d;
};
