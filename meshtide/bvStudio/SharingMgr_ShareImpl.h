#pragma once

#include <QMap>
#include <QPointer>
#include <QReadWriteLock>
#include <QSet>
#include <QSharedData>

#include "meshtide/bvStudio/SharingMgr_Share.h"

// The state of a registry share. Every field is guarded by lock.
class TSharingMgr::TShare::TImpl : public QSharedData {
public:
    mutable QReadWriteLock lock;
    QPointer<TSharingMgr> registry;
    QString shareId;
    qint32 sessionId = 0;
    qint32 userId = 0;
    qint32 breakout = 0;
    QString contentId;
    QRect screenRect;
    QSize blockSize;
    QRegion screenRegion;
    QRegion clipRegion;
    qint16 baselineQuality = 0;
    qint16 deltaQuality = 0;
    QVector<uint> colourTable;
    TSessionConfig::EColorDepth colourDepth = TSessionConfig::kColorDepthFull;
    TSessionScope destination;
    TSessionMsg infoMsg;
    QMap<QString, QVariant> handshake;
    qint32 versionCounter = 0;
    qint32 latestBaseVersion = 0;
    qint32 latestDeltaVersion = 0;
    QMap<int, TSharingMgr::TShareImage> bases;
    QMap<int, TSharingMgr::TShareImage> deltas;
    QSet<int> pendingBaseVersions;
    qint32 sentBaseVersion = 0;
    quint32 sentBaseTime = 0;
    qint32 deltaBytesSinceBase = 0;
    QMap<int, SImageMsgInfo> partialImages;
    TSessionMsg cursorImageMsg;
    qint32 cursorImageOffset = 0;
    TSessionMsg cursorPosMsg;
    TSessionMsg cursorVisibleMsg;
    QImage cursor;
    QPoint hotSpot;
    QPoint cursorPos;
    bool cursorVisible = false;
    bool own = false;
    bool initialStateSent = false;
    // What the parts of unfinished images hold, also counted by the registry.
    qint64 heldBytes = 0;

    ~TImpl();

    // The rest run with the lock held.

    // While the registry exists and its cache lifetime is not 0.
    bool metadataOn() const;
    // The metadata document of a 232 or cursor message, with this state's
    // handshake values.
    void addJson(TSessionMsg& msg) const;
    // Drops cached images older than the registry's cache lifetime; the
    // latest base and newer strips stay.
    void expireCache();
    // The next image version; 0 is skipped.
    qint32 nextVersion();
    // The PNG limit handed to every image record.
    int largestPngSize() const;
    // Counts held part bytes here and in the registry.
    void holdBytes(qint64 bytes);
    void dropPartial(QMap<int, SImageMsgInfo>::iterator partial);
    bool dropOldestPartial(QStringList& log);
    // Files a complete received image; msg becomes what is passed on for it
    // and extras what follows it.
    void keep(TSharingMgr::TShareImage record, unsigned char flags, TSessionMsg& msg, QList<QRect>& rects,
              QList<TSessionMsg>& extras, QStringList& log);
};

// A message counts as present when it has more than its header and a command.
inline bool IsPresent(const TSessionMsg& msg) { return msg.GetLength() > 4 && msg.GetCommand() != 0; }
