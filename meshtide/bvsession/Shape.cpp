#include "meshtide/bvsession/Shape.h"

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/ShapeForms.h"
#include "meshtide/bvsession/ShapeImpl.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The colour of rgb's red, green and blue with alpha's alpha.
QColor WithAlpha(unsigned int rgb, int alpha) {
    QColor color{QRgb(rgb)};
    color.setAlpha(alpha);
    return color;
}

// Qt's assignment of a shared value drops the old value inside Qt's library,
// where the thread check sees no atomic: a reader's copy dropped just before
// looks unordered with the free. A copy moved in leaves the old value to a
// temporary whose end, and so the last drop, is inline code it sees.
template <typename T>
void Replace(T& field, T const& value) {
    field = T(value);
}

}  // namespace

TShape::TShape(EType type, QUuid const& uuid, TMarkupMgr* manager) {
    if (!manager || type > kTypeLast) return;
    TMutexLocker lock(manager->fMutex);
    fImpl = new TShapeImpl(manager, uuid, type, manager->fOwnUserName);
}

TShape::TShape(EType type, TMarkupMgr* manager) : TShape(type, QUuid::createUuid(), manager) {}

TShape::TShape(TShape const& other) : fImpl(other.fImpl) {
    if (fImpl) fImpl->fRefCount.ref();
}

TShape& TShape::operator=(TShape const& other) {
    TShapeImpl* old = fImpl;
    if (other.fImpl) other.fImpl->fRefCount.ref();
    fImpl = other.fImpl;
    if (old && !old->fRefCount.deref()) delete old;
    return *this;
}

TShape::~TShape() { Release(); }

void TShape::Release() {
    if (fImpl && !fImpl->fRefCount.deref()) delete fImpl;
    fImpl = nullptr;
}

QRecursiveMutex* TShape::Mutex() const { return fImpl->fManager->fMutex; }

TShape TShape::Duplicate(QUuid const& uuid) const {
    if (!fImpl) return TShape();
    TMutexLocker lock(Mutex());
    auto* copy = new TShapeImpl(fImpl->fManager, uuid, fImpl->fType, fImpl->fOwner);
    copy->fRect = fImpl->fRect;
    copy->fData = fImpl->fData;
    copy->fDataSetterUserID = fImpl->fDataSetterUserID;
    copy->fDataSetterUserSequence = fImpl->fDataSetterUserSequence;
    copy->fPenColor = fImpl->fPenColor;
    copy->fFillColor = fImpl->fFillColor;
    copy->fAnimation = fImpl->fAnimation;
    copy->fAnimationIndex = fImpl->fAnimationIndex;
    copy->fPenStyle = fImpl->fPenStyle;
    copy->fPenWidth = fImpl->fPenWidth;
    copy->fLocked = fImpl->fLocked;
    copy->fSelected = fImpl->fSelected;
    return TShape(copy);
}

TShape TShape::Duplicate() const { return Duplicate(QUuid::createUuid()); }

bool TShape::operator==(TShape const& other) const {
    if (!fImpl || !other.fImpl) return fImpl == other.fImpl;
    return fImpl->fUuid == other.fImpl->fUuid;
}

bool TShape::operator<(TShape const& other) const {
    if (!fImpl || !other.fImpl) return !fImpl && other.fImpl;
    return fImpl->fUuid < other.fImpl->fUuid;
}

QUuid TShape::GetUuid() const { return fImpl ? fImpl->fUuid : TMarkupMgr::kZeroUuid; }

TShape::EType TShape::GetType() const { return fImpl ? fImpl->fType : kTypeNone; }

TMarkupMgr* TShape::GetManager() const { return fImpl ? fImpl->fManager : nullptr; }

// --- Getters ---------------------------------------------------------------------

template <typename T>
T TShape::ReadField(T TShapeImpl::*field, T const& neutral) const {
    if (!fImpl) return neutral;
    TMutexLocker lock(Mutex());
    return fImpl->*field;
}

QUuid TShape::GetMarkupUuid() const { return ReadField(&TShapeImpl::fMarkupUuid, TMarkupMgr::kZeroUuid); }

void TShape::GetRect(QRect& rect) const {
    if (!fImpl) {
        rect = QRect();
        return;
    }
    TMutexLocker lock(Mutex());
    rect = fImpl->fRect;
}

unsigned int TShape::GetGroupID() const { return ReadField(&TShapeImpl::fGroupID, 0u); }
QString TShape::GetOwner() const { return ReadField(&TShapeImpl::fOwner, QString()); }
QColor TShape::GetPenColor() const { return ReadField(&TShapeImpl::fPenColor, kNullColor); }
unsigned int TShape::GetPenRgb() const { return GetPenColor().rgb(); }
int TShape::GetPenAlpha() const { return GetPenColor().alpha(); }
QColor TShape::GetFillColor() const { return ReadField(&TShapeImpl::fFillColor, kNullColor); }
unsigned int TShape::GetFillRgb() const { return GetFillColor().rgb(); }
int TShape::GetFillAlpha() const { return GetFillColor().alpha(); }
int TShape::GetPenWidth() const { return ReadField(&TShapeImpl::fPenWidth, 0); }
Qt::PenStyle TShape::GetPenStyle() const { return ReadField(&TShapeImpl::fPenStyle, Qt::NoPen); }
TShape::EAnimation TShape::GetAnimation() const { return ReadField(&TShapeImpl::fAnimation, kAnimationNone); }
unsigned int TShape::GetAnimationIndex() const { return ReadField(&TShapeImpl::fAnimationIndex, 0u); }
bool TShape::GetIsLocked() const { return ReadField(&TShapeImpl::fLocked, false); }
QByteArray TShape::GetData() const { return ReadField(&TShapeImpl::fData, QByteArray()); }
int TShape::GetDataLength() const { return GetData().size(); }
long TShape::GetDataSetterUserID() const { return ReadField(&TShapeImpl::fDataSetterUserID, 0L); }
unsigned short TShape::GetDataSetterUserSequence() const { return ReadField(&TShapeImpl::fDataSetterUserSequence, quint16(0)); }
bool TShape::IsSelected() const { return ReadField(&TShapeImpl::fSelected, false); }

// --- Change operations -------------------------------------------------------------

template <typename T>
bool TShape::ChangeField(T TShapeImpl::*field, T const& value, bool keepWhenLocked) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    if (keepWhenLocked && fImpl->fLocked) return false;
    const bool differs = !(fImpl->*field == value);
    Replace(fImpl->*field, value);
    return differs && fImpl->fAttached;
}

bool TShape::ChangeRect(QRect const& rect) { return ChangeField(&TShapeImpl::fRect, rect); }
bool TShape::ChangeGroupID(unsigned int groupId) { return ChangeField(&TShapeImpl::fGroupID, quint32(groupId)); }
bool TShape::ChangeOwner(QString const& owner) { return ChangeField(&TShapeImpl::fOwner, owner, false); }
bool TShape::ChangePenColor(QColor const& color) { return ChangeField(&TShapeImpl::fPenColor, color); }
bool TShape::ChangeFillColor(QColor const& color) { return ChangeField(&TShapeImpl::fFillColor, color); }
bool TShape::ChangePenWidth(int width) { return ChangeField(&TShapeImpl::fPenWidth, width); }
bool TShape::ChangePenStyle(Qt::PenStyle style) { return ChangeField(&TShapeImpl::fPenStyle, style); }
bool TShape::ChangeAnimation(EAnimation animation) { return ChangeField(&TShapeImpl::fAnimation, animation); }
bool TShape::ChangeAnimationIndex(unsigned int index) {
    return ChangeField(&TShapeImpl::fAnimationIndex, quint32(index));
}
bool TShape::ChangeIsLocked(bool locked) { return ChangeField(&TShapeImpl::fLocked, locked, false); }

bool TShape::ChangePenRgb(unsigned int rgb) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return ChangePenColor(WithAlpha(rgb, fImpl->fPenColor.alpha()));
}

bool TShape::ChangePenAlpha(int alpha) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return ChangePenColor(WithAlpha(fImpl->fPenColor.rgb(), alpha));
}

bool TShape::ChangeFillRgb(unsigned int rgb) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return ChangeFillColor(WithAlpha(rgb, fImpl->fFillColor.alpha()));
}

bool TShape::ChangeFillAlpha(int alpha) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return ChangeFillColor(WithAlpha(fImpl->fFillColor.rgb(), alpha));
}

bool TShape::ChangeData(QByteArray const& data, long dataSetterID, unsigned short dataSetterSeq) {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    if (fImpl->fLocked && !fImpl->fData.isEmpty()) return false;
    Replace(fImpl->fData, data);
    fImpl->fDataSetterUserID = dataSetterID;
    fImpl->fDataSetterUserSequence = dataSetterSeq;
    return fImpl->fAttached;
}

// --- Set operations ----------------------------------------------------------------

TMarkup TShape::HoldingMarkup() const { return fImpl->fManager->Find(GetMarkupUuid()); }

// A page offline is not registered, and nothing of it is announced.
void TShape::NotifyAttributeChange() {
    const TMarkup markup = HoldingMarkup();
    if (!markup.IsNull()) fImpl->fManager->NotifySyncShapeAttributeChanged(markup, *this);
}

void TShape::AnnounceAttributeChange() {
    ChangeOwner(fImpl->fManager->fOwnUserName);
    NotifyAttributeChange();
}

void TShape::SetRect(QRect const& rect) {
    if (!fImpl) return;
    // Held across the announcement, so no other change comes between.
    TMutexLocker lock(Mutex());
    if (ChangeRect(rect)) AnnounceAttributeChange();
}

void TShape::SetRect(int x1, int y1, int x2, int y2) {
    SetRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1))));
}

void TShape::Move(int x, int y) {
    QRect rect;
    GetRect(rect);
    rect.moveTopLeft(QPoint(x, y));
    SetRect(rect);
}

void TShape::Resize(int width, int height) {
    QRect rect;
    GetRect(rect);
    rect.setSize(QSize(width, height));
    SetRect(rect);
}

void TShape::SetGroupID(unsigned int groupId) {
    if (ChangeGroupID(groupId)) AnnounceAttributeChange();
}
void TShape::SetOwner(QString const& owner) {
    if (ChangeOwner(owner)) NotifyAttributeChange();
}
void TShape::SetPenColor(QColor const& color) {
    if (ChangePenColor(color)) AnnounceAttributeChange();
}
void TShape::SetPenRgb(unsigned int rgb) {
    if (ChangePenRgb(rgb)) AnnounceAttributeChange();
}
void TShape::SetPenAlpha(int alpha) {
    if (ChangePenAlpha(alpha)) AnnounceAttributeChange();
}
void TShape::SetFillColor(QColor const& color) {
    if (ChangeFillColor(color)) AnnounceAttributeChange();
}
void TShape::SetFillRgb(unsigned int rgb) {
    if (ChangeFillRgb(rgb)) AnnounceAttributeChange();
}
void TShape::SetFillAlpha(int alpha) {
    if (ChangeFillAlpha(alpha)) AnnounceAttributeChange();
}
void TShape::SetPenWidth(int width) {
    if (ChangePenWidth(width)) AnnounceAttributeChange();
}
void TShape::SetPenStyle(Qt::PenStyle style) {
    if (ChangePenStyle(style)) AnnounceAttributeChange();
}
void TShape::SetAnimation(EAnimation animation) {
    if (ChangeAnimation(animation)) AnnounceAttributeChange();
}
void TShape::SetAnimationIndex(unsigned int index) {
    if (ChangeAnimationIndex(index)) AnnounceAttributeChange();
}
void TShape::SetIsLocked(bool locked) {
    if (ChangeIsLocked(locked)) AnnounceAttributeChange();
}

void TShape::SetData(QByteArray const& data) {
    if (!fImpl) return;
    bool attached = false;
    {
        TMutexLocker lock(Mutex());
        ++fImpl->fLocalDataSequence;
        if (fImpl->fLocked && !fImpl->fData.isEmpty()) return;
        Replace(fImpl->fData, data);
        fImpl->fDataSetterUserID = fImpl->fManager->fOwnUserID;
        fImpl->fDataSetterUserSequence = fImpl->fLocalDataSequence;
        attached = fImpl->fAttached;
    }
    if (!attached) return;
    ChangeOwner(fImpl->fManager->fOwnUserName);
    const TMarkup markup = HoldingMarkup();
    if (!markup.IsNull()) fImpl->fManager->NotifySyncShapeDataChanged(markup, *this);
}

void TShape::Select(bool selected) {
    if (!fImpl) return;
    {
        TMutexLocker lock(Mutex());
        if (!fImpl->fAttached) return;
    }
    HoldingMarkup().Select(*this, selected);
}

// --- Copying -----------------------------------------------------------------------

namespace {

// What Copy takes over, read under the source's own lock first, so that two
// managers' mutexes are never held together.
struct TCopiedAttributes {
    QRect rect;
    quint32 groupId;
    QColor penColor;
    QColor fillColor;
    TShape::EAnimation animation;
    quint32 animationIndex;
    Qt::PenStyle penStyle;
    int penWidth;
    bool locked;
    QString owner;

    bool operator==(TCopiedAttributes const& o) const {
        return rect == o.rect && groupId == o.groupId && penColor == o.penColor && fillColor == o.fillColor &&
               animation == o.animation && animationIndex == o.animationIndex && penStyle == o.penStyle &&
               penWidth == o.penWidth && locked == o.locked && owner == o.owner;
    }

    static TCopiedAttributes Of(TShape::TShapeImpl const& s) {
        return {s.fRect,     s.fGroupID,  s.fPenColor, s.fFillColor, s.fAnimation,
                s.fAnimationIndex, s.fPenStyle, s.fPenWidth, s.fLocked, s.fOwner};
    }

    void To(TShape::TShapeImpl& s) const {
        s.fRect = rect;
        s.fGroupID = groupId;
        s.fPenColor = penColor;
        s.fFillColor = fillColor;
        s.fAnimation = animation;
        s.fAnimationIndex = animationIndex;
        s.fPenStyle = penStyle;
        s.fPenWidth = penWidth;
        s.fLocked = locked;
        s.fOwner = owner;
    }
};

}  // namespace

bool TShape::Copy(TShape const& other) {
    if (!fImpl || !other.fImpl || fImpl == other.fImpl || !fImpl->fManager) return false;
    if (fImpl->fType != other.fImpl->fType) return false;
    TCopiedAttributes source;
    long sourceSetter = 0;
    QByteArray sourceData;
    {
        TMutexLocker lock(other.Mutex());
        source = TCopiedAttributes::Of(*other.fImpl);
        sourceSetter = other.fImpl->fDataSetterUserID;
        sourceData = other.fImpl->fData;
    }
    bool changed = false;
    bool dataDiffers = false;
    {
        TMutexLocker lock(Mutex());
        // Another participant's data stays theirs while the shape is on a page.
        if (fImpl->fAttached && sourceSetter != 0 && sourceSetter != fImpl->fManager->fOwnUserID) return false;
        changed = fImpl->fAttached && !(TCopiedAttributes::Of(*fImpl) == source);
        source.To(*fImpl);
        dataDiffers = fImpl->fData != sourceData;
    }
    if (changed) NotifyAttributeChange();
    if (dataDiffers) SetData(sourceData);
    return true;
}

// --- Stacking ----------------------------------------------------------------------

template <typename Operation>
void TShape::InMarkup(Operation operation) {
    if (!fImpl) return;
    {
        TMutexLocker lock(Mutex());
        if (!fImpl->fAttached || fImpl->fLocked) return;
    }
    TMarkup markup = HoldingMarkup();
    if (!markup.IsNull()) operation(markup);
}

void TShape::SendToBack() {
    InMarkup([this](TMarkup& markup) { markup.SendToBack(*this); });
}
void TShape::MoveBack() {
    InMarkup([this](TMarkup& markup) { markup.MoveBack(*this); });
}
void TShape::MoveForward() {
    InMarkup([this](TMarkup& markup) { markup.MoveForward(*this); });
}
void TShape::BringToFront() {
    InMarkup([this](TMarkup& markup) { markup.BringToFront(*this); });
}
void TShape::MoveAfter(TShape const& other) {
    InMarkup([this, &other](TMarkup& markup) { markup.MoveAfter(*this, other); });
}
void TShape::MoveBefore(TShape const& other) {
    InMarkup([this, &other](TMarkup& markup) { markup.MoveBefore(*this, other); });
}

// --- Geometry and data forms -------------------------------------------------------

bool TShape::HitTest(QPoint const& point) const {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return TShapeForms::Hits(fImpl->fType, fImpl->fRect, fImpl->fPenWidth, fImpl->fData, point);
}

bool TShape::HitTest(QRect const& rect) const {
    if (!fImpl) return false;
    TMutexLocker lock(Mutex());
    return rect.contains(fImpl->fRect);
}

void TShape::DataToEncodedFormat(QByteArray& encoded) const {
    encoded = fImpl ? TShapeForms::Encode(fImpl->fType, GetData()) : QByteArray();
}

void TShape::DataFromEncodedFormat(QByteArray const& encoded, QByteArray& data) const {
    data = fImpl ? TShapeForms::Decode(fImpl->fType, encoded) : encoded;
}
