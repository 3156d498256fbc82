#pragma once

#include "meshtide/bvsession/Shape.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QUuid>

class QRecursiveMutex;
class TMarkupMgr;

// One whiteboard page: a named, sized, coloured canvas holding shapes in a
// stacking order (index 0 the back) and the local user's selection. A handle
// on a shared record; a null handle changes nothing and answers neutral
// values. The Change and Internal operations only change (remote edits are
// applied with them); the Set operations, Add, Remove and the stacking moves
// are local edits, announced through the manager unless the page is offline.
// Every record is read and written under the manager's recursive mutex.
class TMarkup {
public:
    // Stored and sent unchanged; its meaning belongs to the presentation.
    enum ETransition : quint32 { kTransitionNone = 0 };

    class TMarkupImpl;

    TMarkup() = default;
    explicit TMarkup(TMarkupMgr* manager);
    TMarkup(QUuid const& uuid, TMarkupMgr* manager);
    TMarkup(TMarkup const& other);
    TMarkup& operator=(TMarkup const& other);
    ~TMarkup();

    bool IsNull() const { return fImpl == nullptr; }
    void Release();
    bool operator==(TMarkup const& other) const;
    bool operator!=(TMarkup const& other) const { return !(*this == other); }

    QUuid GetUuid() const;
    QString GetName() const;
    QSize GetSize() const;
    ETransition GetTransition() const;
    QColor GetBackColor() const;
    int GetBackAlpha() const;
    // 0xAARRGGBB with the alpha byte forced to 0xFF.
    unsigned int GetBackRgb() const;
    bool GetIsOffline() const;
    bool GetIsDirty() const;
    bool AreShapesSelected() const;
    // Back to front; the owner filter keeps an exact owner (all when empty).
    void GetShapes(QList<TShape>& shapes) const;
    void GetShapes(QList<TShape>& shapes, QString const& owner) const;
    void GetSelected(QList<TShape>& shapes) const;
    void GetSelected(QList<TShape>& shapes, QString const& owner) const;
    TShape Find(QUuid const& uuid) const;
    // The front-most ungrouped shape under the point, locked ones included.
    TShape Find(QPoint const& point) const;
    bool HitTest(QPoint const& point) const;
    // A shape in front of shape is under the point.
    bool HitTest(QPoint const& point, TShape const& shape) const;
    bool IsSelected(TShape const& shape) const;

    // True when the value differed; every real change sets dirty.
    bool ChangeName(QString const& name);
    bool ChangeSize(QSize const& size);
    bool ChangeTransition(ETransition transition);
    bool ChangeBackColor(QColor const& color);
    bool ChangeBackAlpha(int alpha);
    // Red, green and blue of the value; the stored alpha stays.
    bool ChangeBackRgb(unsigned int rgb);
    void SetName(QString const& name);
    void SetSize(QSize const& size);
    void SetTransition(ETransition transition);
    void SetBackColor(QColor const& color);
    void SetBackAlpha(int alpha);
    void SetBackRgb(unsigned int rgb);

    void SetIsDirty(bool dirty);
    void InternalChangeOffline(bool offline);
    // Only an offline markup can go online, and never back.
    bool ChangeOffline(bool offline);
    // Going online registers the markup and announces it with its shapes.
    void SetIsOffline(bool offline);

    bool InternalAddShape(TShape shape);
    bool Add(TShape shape);
    bool InternalRemoveShape(QUuid const& uuid);
    // A locked shape is refused.
    bool Remove(TShape shape);

    void Select(TShape shape, bool on);
    void ClearSelect();
    // Toggles the unlocked ungrouped shapes under the rectangle and lists
    // every selected shape, front to back.
    void Select(QRect const& rect);
    // The same, stopping after the first shape it toggled.
    void Select(QPoint const& point);

    void MoveBack(TShape shape);
    void MoveForward(TShape shape);
    void SendToBack(TShape shape);
    void BringToFront(TShape shape);
    // Right behind (below) other, and right in front of (above) other.
    void MoveAfter(TShape shape, TShape const& other);
    void MoveBefore(TShape shape, TShape const& other);

    // A copy with its own shapes; null when the manager holds the uuid.
    TMarkup Duplicate(QUuid const& uuid, bool offline) const;
    TMarkup Duplicate(bool offline) const;

private:
    friend class TMarkupMgr;
    explicit TMarkup(TMarkupImpl* impl);

    QRecursiveMutex* Mutex() const;
    template <typename T>
    T ReadField(T TMarkupImpl::*field, T const& neutral) const;
    template <typename T>
    bool ChangeField(T TMarkupImpl::*field, T const& value);
    void AnnounceAttributeChange(bool changed);
    // reorder moves the shape at its index and answers whether it moved.
    template <typename Reorder>
    void Restack(TShape const& shape, Reorder reorder);
    template <typename Hit>
    void SelectHits(Hit hit, bool stopAtFirstToggle);
    bool IsOnline() const;
    // The listed shapes first, in list order, then the others as they stood.
    void ReplaceOrder(QList<QUuid> const& order);

    TMarkupImpl* fImpl = nullptr;
};

Q_DECLARE_METATYPE(TMarkup)
