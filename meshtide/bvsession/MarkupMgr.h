#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSize>
#include <QString>
#include <QUuid>

#include "meshtide/bvsession/Markup.h"

// The registry of a session's online whiteboard markups and the meeting
// point of both directions: local edits of markups and shapes come in as
// Notify calls and leave as the sigSync signals, which the session manager
// sends out; remote edits come in as Sync calls, applied with the silent
// operations (so nothing is echoed) and reported by the plain signals. Its
// recursive mutex guards the registry and every markup and shape record of
// the manager; every signal is emitted under it, so announcements keep the
// order of the changes.
class TMarkupMgr : public QObject {
    Q_OBJECT

public:
    explicit TMarkupMgr(QObject* parent = nullptr);
    ~TMarkupMgr() override;

    static const QUuid kZeroUuid;
    static const TShape kNilShape;
    static const TMarkup kNilMarkup;

    // The alpha byte of rgb is ignored; an online markup is registered and
    // announced.
    TMarkup CreateMarkup(QString const& name, unsigned int rgb, int alpha, TMarkup::ETransition transition,
                         QSize const& size, bool offline);
    // Null when the uuid is registered.
    TMarkup CreateMarkup(QUuid const& uuid, QString name, unsigned int rgb, int alpha,
                         TMarkup::ETransition transition, QSize size, bool offline);
    void DestroyMarkup(QUuid const& uuid);
    TMarkup Find(QUuid const& uuid) const;
    // Forgets every markup without a signal.
    void ResetLocal();
    // Registers and announces a markup not yet registered.
    void InternalAddMarkup(TMarkup markup);

    void NotifySyncMarkupAdded(TMarkup markup);
    void NotifySyncMarkupAttributeChanged(TMarkup markup);
    void NotifySyncMarkupOrderChanged(TMarkup markup);
    void NotifySyncShapeAdded(TMarkup markup, TShape shape);
    void NotifySyncShapeRemoved(TMarkup markup, TShape shape);
    void NotifySyncShapeAttributeChanged(TMarkup markup, TShape shape);
    void NotifySyncShapeDataChanged(TMarkup markup, TShape shape);

    void SyncAddMarkup(unsigned long stateSync, QUuid const& uuid, QString const& name, QColor const& colour,
                       TMarkup::ETransition transition, QSize const& size);
    void SyncRemoveMarkup(unsigned long stateSync, QUuid const& uuid);
    void SyncSetMarkupAttributes(unsigned long stateSync, QUuid const& uuid, QString const& name,
                                 QColor const& colour, TMarkup::ETransition transition, QSize const& size);
    // The listed known shapes in list order, then the rest as they stood.
    void SyncSetMarkupOrder(unsigned long stateSync, QUuid const& markup, QList<QUuid> const& order);
    void SyncAddShape(unsigned long stateSync, QUuid const& markup, TShape shape);
    void SyncRemoveShape(unsigned long stateSync, QUuid const& markup, QUuid const& shape);
    void SyncSetShapeAttributes(unsigned long stateSync, QUuid const& markup, QUuid const& shape,
                                TShape attributes);
    void SyncNewShapeData(unsigned long stateSync, QUuid const& markup, QUuid const& shape, long dataSetterID,
                          unsigned short dataSetterSeq);
    void SyncSetShapeData(unsigned long stateSync, QUuid const& markup, QUuid const& shape,
                          QByteArray const& data, long dataSetterID, unsigned short dataSetterSeq);
    void SyncMarkupDataComplete(QUuid const& markup);

signals:
    void sigMarkupAdded(TMarkup markup, unsigned long stateSync);
    void sigMarkupRemoved(TMarkup markup, unsigned long stateSync);
    void sigMarkupAttributeChanged(TMarkup markup, unsigned long stateSync);
    void sigMarkupOrderChanged(TMarkup markup, unsigned long stateSync);
    void sigShapeAdded(TMarkup markup, TShape shape, unsigned long stateSync);
    void sigShapeRemoved(TMarkup markup, TShape shape, unsigned long stateSync);
    void sigShapeAttributeChanged(TMarkup markup, TShape shape, unsigned long stateSync);
    void sigShapeDataChangeAvailable(TMarkup markup, TShape shape, unsigned long stateSync, long dataSetterID,
                                     unsigned short dataSetterSeq);
    void sigShapeDataChanged(TMarkup markup, TShape shape, unsigned long stateSync);
    void sigMarkupSyncDataComplete(TMarkup markup);
    void sigSyncMarkupAdded(TMarkup markup);
    void sigSyncMarkupRemoved(TMarkup markup);
    void sigSyncMarkupAttributeChanged(TMarkup markup);
    void sigSyncMarkupOrderChanged(TMarkup markup);
    void sigSyncShapeAdded(TMarkup markup, TShape shape);
    void sigSyncShapeRemoved(TMarkup markup, TShape shape);
    void sigSyncShapeAttributeChanged(TMarkup markup, TShape shape);
    void sigSyncShapeDataChanged(TMarkup markup, TShape shape);

private:
    friend class TMarkup;
    friend class TShape;

    QMap<QUuid, TMarkup> fMarkups;

public:
    // Set by the session manager when a connection is established: the
    // setter id of local shape data, and the owner of new and edited shapes.
    long fOwnUserID = -1;
    QString fOwnUserName;

private:
    QRecursiveMutex* fMutex;
};
