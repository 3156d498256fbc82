#include "meshtide/bvsession/MarkupMgr.h"

#include "meshtide/bvutils/ThreadLocks.h"

const QUuid TMarkupMgr::kZeroUuid;
const TShape TMarkupMgr::kNilShape;
const TMarkup TMarkupMgr::kNilMarkup;

TMarkupMgr::TMarkupMgr(QObject* parent) : QObject(parent), fMutex(new QRecursiveMutex) {
    qRegisterMetaType<TMarkup>();
    qRegisterMetaType<TShape>();
}

TMarkupMgr::~TMarkupMgr() {
    fMarkups.clear();
    delete fMutex;
}

// --- Creation and registry ---------------------------------------------------------

TMarkup TMarkupMgr::CreateMarkup(QString const& name, unsigned int rgb, int alpha, TMarkup::ETransition transition,
                                 QSize const& size, bool offline) {
    return CreateMarkup(QUuid::createUuid(), name, rgb, alpha, transition, size, offline);
}

TMarkup TMarkupMgr::CreateMarkup(QUuid const& uuid, QString name, unsigned int rgb, int alpha,
                                 TMarkup::ETransition transition, QSize size, bool offline) {
    TMutexLocker lock(fMutex);
    if (fMarkups.contains(uuid)) return kNilMarkup;
    TMarkup markup(uuid, this);
    markup.ChangeName(name);
    markup.ChangeBackRgb(rgb);
    markup.ChangeBackAlpha(alpha);
    markup.ChangeTransition(transition);
    markup.ChangeSize(size);
    markup.SetIsDirty(false);
    markup.InternalChangeOffline(offline);
    if (!offline) {
        fMarkups.insert(uuid, markup);
        emit sigSyncMarkupAdded(markup);
    }
    return markup;
}

void TMarkupMgr::DestroyMarkup(QUuid const& uuid) {
    TMutexLocker lock(fMutex);
    const TMarkup markup = fMarkups.take(uuid);
    if (!markup.IsNull()) emit sigSyncMarkupRemoved(markup);
}

TMarkup TMarkupMgr::Find(QUuid const& uuid) const {
    TMutexLocker lock(fMutex);
    return fMarkups.value(uuid);
}

void TMarkupMgr::ResetLocal() {
    TMutexLocker lock(fMutex);
    fMarkups.clear();
}

void TMarkupMgr::InternalAddMarkup(TMarkup markup) {
    if (markup.IsNull()) return;
    TMutexLocker lock(fMutex);
    if (fMarkups.contains(markup.GetUuid())) return;
    fMarkups.insert(markup.GetUuid(), markup);
    emit sigSyncMarkupAdded(markup);
}

// --- Local changes -----------------------------------------------------------------

void TMarkupMgr::NotifySyncMarkupAdded(TMarkup markup) {
    TMutexLocker lock(fMutex);
    emit sigSyncMarkupAdded(markup);
}

void TMarkupMgr::NotifySyncMarkupAttributeChanged(TMarkup markup) {
    TMutexLocker lock(fMutex);
    emit sigSyncMarkupAttributeChanged(markup);
}

void TMarkupMgr::NotifySyncMarkupOrderChanged(TMarkup markup) {
    TMutexLocker lock(fMutex);
    emit sigSyncMarkupOrderChanged(markup);
}

void TMarkupMgr::NotifySyncShapeAdded(TMarkup markup, TShape shape) {
    TMutexLocker lock(fMutex);
    emit sigSyncShapeAdded(markup, shape);
}

void TMarkupMgr::NotifySyncShapeRemoved(TMarkup markup, TShape shape) {
    TMutexLocker lock(fMutex);
    emit sigSyncShapeRemoved(markup, shape);
}

void TMarkupMgr::NotifySyncShapeAttributeChanged(TMarkup markup, TShape shape) {
    TMutexLocker lock(fMutex);
    emit sigSyncShapeAttributeChanged(markup, shape);
}

void TMarkupMgr::NotifySyncShapeDataChanged(TMarkup markup, TShape shape) {
    TMutexLocker lock(fMutex);
    emit sigSyncShapeDataChanged(markup, shape);
}

// --- Remote changes ----------------------------------------------------------------

void TMarkupMgr::SyncAddMarkup(unsigned long stateSync, QUuid const& uuid, QString const& name,
                               QColor const& colour, TMarkup::ETransition transition, QSize const& size) {
    TMutexLocker lock(fMutex);
    if (fMarkups.contains(uuid)) return;
    TMarkup markup(uuid, this);
    markup.ChangeName(name);
    markup.ChangeBackColor(colour);
    markup.ChangeTransition(transition);
    markup.ChangeSize(size);
    markup.SetIsDirty(false);
    fMarkups.insert(uuid, markup);
    emit sigMarkupAdded(markup, stateSync);
}

void TMarkupMgr::SyncRemoveMarkup(unsigned long stateSync, QUuid const& uuid) {
    TMutexLocker lock(fMutex);
    const TMarkup markup = fMarkups.take(uuid);
    if (!markup.IsNull()) emit sigMarkupRemoved(markup, stateSync);
}

void TMarkupMgr::SyncSetMarkupAttributes(unsigned long stateSync, QUuid const& uuid, QString const& name,
                                         QColor const& colour, TMarkup::ETransition transition, QSize const& size) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    if (markup.IsNull()) return;
    // Every one applied, whatever the others gave.
    bool changed = markup.ChangeName(name);
    changed |= markup.ChangeBackColor(colour);
    changed |= markup.ChangeTransition(transition);
    changed |= markup.ChangeSize(size);
    if (changed) emit sigMarkupAttributeChanged(markup, stateSync);
}

void TMarkupMgr::SyncSetMarkupOrder(unsigned long stateSync, QUuid const& uuid, QList<QUuid> const& order) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    if (markup.IsNull()) return;
    markup.ReplaceOrder(order);
    emit sigMarkupOrderChanged(markup, stateSync);
}

void TMarkupMgr::SyncAddShape(unsigned long stateSync, QUuid const& uuid, TShape shape) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    if (markup.IsNull() || !markup.Find(shape.GetUuid()).IsNull()) return;
    if (markup.InternalAddShape(shape)) emit sigShapeAdded(markup, shape, stateSync);
}

void TMarkupMgr::SyncRemoveShape(unsigned long stateSync, QUuid const& uuid, QUuid const& shapeUuid) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    const TShape shape = markup.Find(shapeUuid);
    if (!shape.IsNull() && markup.InternalRemoveShape(shapeUuid)) emit sigShapeRemoved(markup, shape, stateSync);
}

void TMarkupMgr::SyncSetShapeAttributes(unsigned long stateSync, QUuid const& uuid, QUuid const& shapeUuid,
                                        TShape attributes) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    TShape shape = markup.Find(shapeUuid);
    if (shape.IsNull()) return;
    // In this order: a shape still locked keeps all but owner and lock, so
    // the values of an update that also unlocks it come with the next one.
    QRect rect;
    attributes.GetRect(rect);
    bool changed = shape.ChangeRect(rect);
    changed |= shape.ChangeGroupID(attributes.GetGroupID());
    changed |= shape.ChangePenColor(attributes.GetPenColor());
    changed |= shape.ChangePenStyle(attributes.GetPenStyle());
    changed |= shape.ChangePenWidth(attributes.GetPenWidth());
    changed |= shape.ChangeFillColor(attributes.GetFillColor());
    changed |= shape.ChangeAnimation(attributes.GetAnimation());
    changed |= shape.ChangeAnimationIndex(attributes.GetAnimationIndex());
    changed |= shape.ChangeOwner(attributes.GetOwner());
    changed |= shape.ChangeIsLocked(attributes.GetIsLocked());
    if (changed) emit sigShapeAttributeChanged(markup, shape, stateSync);
}

void TMarkupMgr::SyncNewShapeData(unsigned long stateSync, QUuid const& uuid, QUuid const& shapeUuid,
                                  long dataSetterID, unsigned short dataSetterSeq) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    const TShape shape = markup.Find(shapeUuid);
    if (!shape.IsNull()) emit sigShapeDataChangeAvailable(markup, shape, stateSync, dataSetterID, dataSetterSeq);
}

void TMarkupMgr::SyncSetShapeData(unsigned long stateSync, QUuid const& uuid, QUuid const& shapeUuid,
                                  QByteArray const& data, long dataSetterID, unsigned short dataSetterSeq) {
    TMutexLocker lock(fMutex);
    TMarkup markup = fMarkups.value(uuid);
    TShape shape = markup.Find(shapeUuid);
    if (shape.ChangeData(data, dataSetterID, dataSetterSeq)) emit sigShapeDataChanged(markup, shape, stateSync);
}

void TMarkupMgr::SyncMarkupDataComplete(QUuid const& uuid) {
    TMutexLocker lock(fMutex);
    const TMarkup markup = fMarkups.value(uuid);
    if (!markup.IsNull()) emit sigMarkupSyncDataComplete(markup);
}
