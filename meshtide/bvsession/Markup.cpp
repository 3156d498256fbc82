#include "meshtide/bvsession/Markup.h"

#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/ShapeImpl.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QAtomicInt>
#include <QMap>

class TMarkup::TMarkupImpl {
public:
    TMarkupImpl(TMarkupMgr* manager, QUuid const& uuid) : fManager(manager), fUuid(uuid) {}

    QAtomicInt fRefCount{1};
    TMarkupMgr* const fManager;
    const QUuid fUuid;
    QString fName;
    QColor fBackColor{255, 255, 255, 0};
    TMarkup::ETransition fTransition = TMarkup::kTransitionNone;
    QSize fSize{1024, 768};
    QMap<QUuid, TShape> fShapes;
    // Index 0 is the back.
    QList<TShape> fOrder;
    QList<TShape> fSelection;
    bool fDirty = false;
    bool fOffline = false;
};

namespace {

void Filtered(QList<TShape> const& from, QString const& owner, QList<TShape>& to) {
    to.clear();
    for (TShape const& shape : from)
        if (owner.isEmpty() || shape.GetOwner() == owner) to.append(shape);
}

}  // namespace

TMarkup::TMarkup(TMarkupMgr* manager) : TMarkup(QUuid::createUuid(), manager) {}

TMarkup::TMarkup(QUuid const& uuid, TMarkupMgr* manager) {
    // Without a manager there is no lock to guard a record with.
    if (manager) fImpl = new TMarkupImpl(manager, uuid);
}

TMarkup::TMarkup(TMarkupImpl* impl) : fImpl(impl) {
    if (fImpl) fImpl->fRefCount.ref();
}

TMarkup::TMarkup(TMarkup const& other) : TMarkup(other.fImpl) {}

TMarkup& TMarkup::operator=(TMarkup const& other) {
    TMarkupImpl* old = fImpl;
    if (other.fImpl) other.fImpl->fRefCount.ref();
    fImpl = other.fImpl;
    if (old && !old->fRefCount.deref()) delete old;
    return *this;
}

TMarkup::~TMarkup() { Release(); }

void TMarkup::Release() {
    if (fImpl && !fImpl->fRefCount.deref()) delete fImpl;
    fImpl = nullptr;
}

bool TMarkup::operator==(TMarkup const& other) const {
    if (!fImpl || !other.fImpl) return fImpl == other.fImpl;
    return fImpl->fUuid == other.fImpl->fUuid;
}

// --- Queries -----------------------------------------------------------------------

QUuid TMarkup::GetUuid() const { return fImpl ? fImpl->fUuid : TMarkupMgr::kZeroUuid; }

QRecursiveMutex* TMarkup::Mutex() const { return fImpl->fManager->fMutex; }

template <typename T>
T TMarkup::ReadField(T TMarkupImpl::*field, T const& neutral) const {
    if (!fImpl) return neutral;
    TMutexLocker lock(Mutex());
    return fImpl->*field;
}

QString TMarkup::GetName() const { return ReadField(&TMarkupImpl::fName, QString()); }
QSize TMarkup::GetSize() const { return ReadField(&TMarkupImpl::fSize, QSize(-1, -1)); }
TMarkup::ETransition TMarkup::GetTransition() const { return ReadField(&TMarkupImpl::fTransition, kTransitionNone); }
QColor TMarkup::GetBackColor() const { return ReadField(&TMarkupImpl::fBackColor, kNullColor); }
bool TMarkup::GetIsOffline() const { return ReadField(&TMarkupImpl::fOffline, false); }
bool TMarkup::GetIsDirty() const { return ReadField(&TMarkupImpl::fDirty, false); }
bool TMarkup::AreShapesSelected() const {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return !fImpl->fSelection.isEmpty();
}
TShape TMarkup::Find(QUuid const& uuid) const {
    if (!fImpl) return TShape();
    TMutexLocker lock(Mutex());
    return fImpl->fShapes.value(uuid);
}

int TMarkup::GetBackAlpha() const { return GetBackColor().alpha(); }

unsigned int TMarkup::GetBackRgb() const { return GetBackColor().rgba() | 0xFF000000u; }

bool TMarkup::IsOnline() const { return !GetIsOffline(); }

void TMarkup::GetShapes(QList<TShape>& shapes) const { GetShapes(shapes, QString()); }

void TMarkup::GetShapes(QList<TShape>& shapes, QString const& owner) const {
    shapes.clear();
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    Filtered(fImpl->fOrder, owner, shapes);
}

void TMarkup::GetSelected(QList<TShape>& shapes) const { GetSelected(shapes, QString()); }

void TMarkup::GetSelected(QList<TShape>& shapes, QString const& owner) const {
    shapes.clear();
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    Filtered(fImpl->fSelection, owner, shapes);
}

TShape TMarkup::Find(QPoint const& point) const {
    if (!fImpl) return TShape();
    TMutexLocker lock(Mutex());
    for (int i = fImpl->fOrder.size() - 1; i >= 0; --i) {
        TShape const& shape = fImpl->fOrder.at(i);
        if (shape.fImpl->fGroupID == 0 && shape.HitTest(point)) return shape;
    }
    return TShape();
}

bool TMarkup::HitTest(QPoint const& point) const { return HitTest(point, TShape()); }

bool TMarkup::HitTest(QPoint const& point, TShape const& shape) const {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    for (int i = fImpl->fOrder.size() - 1; i >= 0; --i) {
        TShape const& candidate = fImpl->fOrder.at(i);
        if (!shape.IsNull() && candidate == shape) return false;
        if (candidate.HitTest(point)) return true;
    }
    return false;
}

bool TMarkup::IsSelected(TShape const& shape) const {
    if (!fImpl || shape.IsNull()) return false;
    TMutexLocker lock(Mutex());
    const TShape held = fImpl->fShapes.value(shape.GetUuid());
    return !held.IsNull() && held.fImpl->fSelected;
}

// --- Attributes --------------------------------------------------------------------

template <typename T>
bool TMarkup::ChangeField(T TMarkupImpl::*field, T const& value) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    const bool changed = fImpl->*field != value;
    fImpl->fDirty |= changed;
    fImpl->*field = value;
    return changed;
}

bool TMarkup::ChangeName(QString const& name) { return ChangeField(&TMarkupImpl::fName, name); }
bool TMarkup::ChangeSize(QSize const& size) { return ChangeField(&TMarkupImpl::fSize, size); }
bool TMarkup::ChangeTransition(ETransition transition) { return ChangeField(&TMarkupImpl::fTransition, transition); }
bool TMarkup::ChangeBackColor(QColor const& color) { return ChangeField(&TMarkupImpl::fBackColor, color); }

bool TMarkup::ChangeBackAlpha(int alpha) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    QColor color = fImpl->fBackColor;
    color.setAlpha(alpha);
    return ChangeBackColor(color);
}

bool TMarkup::ChangeBackRgb(unsigned int rgb) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    QColor color{QRgb(rgb)};
    color.setAlpha(fImpl->fBackColor.alpha());
    return ChangeBackColor(color);
}

void TMarkup::AnnounceAttributeChange(bool changed) {
    if (changed && IsOnline()) fImpl->fManager->NotifySyncMarkupAttributeChanged(*this);
}

void TMarkup::SetName(QString const& name) { AnnounceAttributeChange(ChangeName(name)); }
void TMarkup::SetSize(QSize const& size) { AnnounceAttributeChange(ChangeSize(size)); }
void TMarkup::SetTransition(ETransition transition) { AnnounceAttributeChange(ChangeTransition(transition)); }
void TMarkup::SetBackColor(QColor const& color) { AnnounceAttributeChange(ChangeBackColor(color)); }
void TMarkup::SetBackAlpha(int alpha) { AnnounceAttributeChange(ChangeBackAlpha(alpha)); }
void TMarkup::SetBackRgb(unsigned int rgb) { AnnounceAttributeChange(ChangeBackRgb(rgb)); }

// --- Flags -------------------------------------------------------------------------

void TMarkup::SetIsDirty(bool dirty) {
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    fImpl->fDirty = dirty;
}

void TMarkup::InternalChangeOffline(bool offline) {
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    fImpl->fOffline = offline;
}

bool TMarkup::ChangeOffline(bool offline) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    if (!fImpl->fOffline) return false;
    fImpl->fOffline = offline;
    return !offline;
}

void TMarkup::SetIsOffline(bool offline) {
    if (!ChangeOffline(offline)) return;
    TMarkupMgr* manager = fImpl->fManager;
    manager->InternalAddMarkup(*this);
    QList<TShape> shapes;
    GetShapes(shapes);
    for (TShape& shape : shapes) {
        // Announced unlocked, so that the others take its values, then
        // locked again for everyone.
        const bool locked = shape.GetIsLocked();
        if (locked) shape.SetIsLocked(false);
        manager->NotifySyncShapeAdded(*this, shape);
        if (locked) shape.SetIsLocked(true);
    }
}

// --- Shapes ------------------------------------------------------------------------

bool TMarkup::InternalAddShape(TShape shape) {
    if (!fImpl || shape.IsNull()) return false;
    TMutexLocker lock(Mutex());
    TShape::TShapeImpl* record = shape.fImpl;
    if (record->fAttached || fImpl->fShapes.contains(record->fUuid)) return false;
    fImpl->fShapes.insert(record->fUuid, shape);
    fImpl->fOrder.append(shape);
    record->fMarkupUuid = fImpl->fUuid;
    record->fAttached = true;
    return true;
}

bool TMarkup::Add(TShape shape) {
    if (!InternalAddShape(shape)) return false;
    SetIsDirty(true);
    if (IsOnline()) fImpl->fManager->NotifySyncShapeAdded(*this, shape);
    return true;
}

bool TMarkup::InternalRemoveShape(QUuid const& uuid) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    const TShape shape = fImpl->fShapes.take(uuid);
    if (shape.IsNull()) return false;
    fImpl->fOrder.removeAll(shape);
    fImpl->fSelection.removeAll(shape);
    shape.fImpl->fMarkupUuid = TMarkupMgr::kZeroUuid;
    shape.fImpl->fAttached = false;
    shape.fImpl->fGroupID = 0;
    return true;
}

bool TMarkup::Remove(TShape shape) {
    if (shape.IsNull() || shape.GetIsLocked() || !InternalRemoveShape(shape.GetUuid())) return false;
    SetIsDirty(true);
    if (IsOnline()) fImpl->fManager->NotifySyncShapeRemoved(*this, shape);
    return true;
}

// --- Selection ---------------------------------------------------------------------

void TMarkup::Select(TShape shape, bool on) {
    if (!fImpl || shape.IsNull()) return;
    TMutexLocker lock(Mutex());
    const TShape held = fImpl->fShapes.value(shape.GetUuid());
    if (held.IsNull() || held.fImpl->fLocked || held.fImpl->fSelected == on) return;
    if (on)
        fImpl->fSelection.append(held);
    else
        fImpl->fSelection.removeAll(held);
    held.fImpl->fSelected = on;
}

void TMarkup::ClearSelect() {
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    fImpl->fSelection.clear();
    for (TShape const& shape : fImpl->fOrder) shape.fImpl->fSelected = false;
}

template <typename Hit>
void TMarkup::SelectHits(Hit hit, bool stopAtFirstToggle) {
    if (!fImpl) return;
    TMutexLocker lock(Mutex());
    fImpl->fSelection.clear();
    for (int i = fImpl->fOrder.size() - 1; i >= 0; --i) {
        TShape const& shape = fImpl->fOrder.at(i);
        TShape::TShapeImpl* record = shape.fImpl;
        const bool toggled = record->fGroupID == 0 && !record->fLocked && hit(shape);
        if (toggled) record->fSelected = !record->fSelected;
        if (record->fSelected) fImpl->fSelection.append(shape);
        if (toggled && stopAtFirstToggle) return;
    }
}

void TMarkup::Select(QRect const& rect) {
    SelectHits([&rect](TShape const& shape) { return shape.HitTest(rect); }, false);
}

void TMarkup::Select(QPoint const& point) {
    SelectHits([&point](TShape const& shape) { return shape.HitTest(point); }, true);
}

// --- Stacking order ----------------------------------------------------------------

template <typename Reorder>
void TMarkup::Restack(TShape const& shape, Reorder reorder) {
    if (!fImpl || shape.IsNull()) return;
    TShape moved;
    {
        TMutexLocker lock(Mutex());
        if (shape.fImpl->fMarkupUuid != fImpl->fUuid) return;
        const int index = fImpl->fOrder.indexOf(shape);
        if (index < 0) return;
        moved = fImpl->fOrder.at(index);
        if (!reorder(fImpl->fOrder, index)) return;
        fImpl->fDirty = true;
    }
    moved.ChangeOwner(fImpl->fManager->fOwnUserName);
    if (IsOnline()) fImpl->fManager->NotifySyncMarkupOrderChanged(*this);
}

void TMarkup::MoveBack(TShape shape) {
    Restack(shape, [](QList<TShape>& order, int i) {
        if (i == 0) return false;
        order.swapItemsAt(i, i - 1);
        return true;
    });
}

void TMarkup::MoveForward(TShape shape) {
    Restack(shape, [](QList<TShape>& order, int i) {
        if (i >= order.size() - 1) return false;
        order.swapItemsAt(i, i + 1);
        return true;
    });
}

void TMarkup::SendToBack(TShape shape) {
    Restack(shape, [](QList<TShape>& order, int i) {
        if (i == 0) return false;
        order.move(i, 0);
        return true;
    });
}

void TMarkup::BringToFront(TShape shape) {
    Restack(shape, [](QList<TShape>& order, int i) {
        if (i >= order.size() - 1) return false;
        order.move(i, order.size() - 1);
        return true;
    });
}

namespace {

// Takes the shape at index out and puts it next to other: behind it (below)
// or in front of it (above); a move whenever both are there.
bool PlaceNextTo(QList<TShape>& order, int index, TShape const& other, bool inFront) {
    if (other.IsNull() || order.at(index) == other || !order.contains(other)) return false;
    const TShape shape = order.takeAt(index);
    const int target = order.indexOf(other);
    order.insert(inFront ? target + 1 : target, shape);
    return true;
}

}  // namespace

void TMarkup::MoveAfter(TShape shape, TShape const& other) {
    Restack(shape, [&other](QList<TShape>& order, int i) { return PlaceNextTo(order, i, other, false); });
}

void TMarkup::MoveBefore(TShape shape, TShape const& other) {
    Restack(shape, [&other](QList<TShape>& order, int i) { return PlaceNextTo(order, i, other, true); });
}

void TMarkup::ReplaceOrder(QList<QUuid> const& order) {
    TMutexLocker lock(Mutex());
    QList<TShape> rest = fImpl->fOrder;
    fImpl->fOrder.clear();
    for (QUuid const& uuid : order) {
        const TShape shape = fImpl->fShapes.value(uuid);
        if (!shape.IsNull() && rest.removeOne(shape)) fImpl->fOrder.append(shape);
    }
    fImpl->fOrder.append(rest);
}

// --- Copies ------------------------------------------------------------------------

TMarkup TMarkup::Duplicate(QUuid const& uuid, bool offline) const {
    if (!fImpl) return TMarkupMgr::kNilMarkup;
    TMarkupMgr* manager = fImpl->fManager;
    // Held (recursively) while the copy is made and filled.
    TMutexLocker lock(Mutex());
    TMarkup copy = manager->CreateMarkup(uuid, QString(), 0xFFFFFFFFu, 255, kTransitionNone, QSize(1024, 768), offline);
    if (copy.IsNull()) return copy;
    copy.SetName(fImpl->fName);
    copy.SetBackColor(fImpl->fBackColor);
    copy.SetTransition(fImpl->fTransition);
    copy.SetSize(fImpl->fSize);
    QMap<QUuid, TShape> copies;
    const QList<TShape> order = fImpl->fOrder;
    for (TShape const& shape : order) {
        TShape shapeCopy = shape.Duplicate();
        copy.Add(shapeCopy);
        copies.insert(shape.GetUuid(), shapeCopy);
    }
    for (TShape const& selected : fImpl->fSelection) copy.fImpl->fSelection.append(copies.value(selected.GetUuid()));
    copy.SetIsDirty(fImpl->fDirty);
    return copy;
}

TMarkup TMarkup::Duplicate(bool offline) const { return Duplicate(QUuid::createUuid(), offline); }
