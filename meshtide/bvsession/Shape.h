#pragma once

#include <QByteArray>
#include <QColor>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUuid>
#include <Qt>

class QRecursiveMutex;
class TMarkup;
class TMarkupMgr;

// One drawn object of a whiteboard page: a handle on a record that every
// copy shares (no copy-on-write). Every read and write takes the recursive
// mutex of the shape's markup manager. The Change operations only change and
// answer whether an attached shape really changed (remote edits are applied
// with them); the Set operations change and then announce the change to the
// manager. A null handle answers neutral values and changes nothing.
class TShape {
public:
    // The library keeps and compares the types; only these have a data form
    // and geometry of their own.
    enum EType : quint32 {
        kTypeNone = 0,
        kTypeText = 4,
        kTypeFreehand = 5,
        kTypePolyline = 6,
        kTypeLine = 7,
        kTypeEllipse = 9,
        kTypeLast = 10,
    };
    enum EAnimation : quint32 { kAnimationNone = 0 };

    class TShapeImpl;

    TShape() = default;
    // A null handle for a null manager or a type above kTypeLast.
    TShape(EType type, QUuid const& uuid, TMarkupMgr* manager);
    TShape(EType type, TMarkupMgr* manager);
    TShape(TShape const& other);
    TShape& operator=(TShape const& other);
    ~TShape();

    bool IsNull() const { return fImpl == nullptr; }
    // Drops this handle's reference; the handle becomes null.
    void Release();
    // A new record in no markup with this one's values; group id 0.
    TShape Duplicate(QUuid const& uuid) const;
    TShape Duplicate() const;

    // Two null handles are equal; otherwise the uuids decide.
    bool operator==(TShape const& other) const;
    bool operator!=(TShape const& other) const { return !(*this == other); }
    // A null handle orders first; two null handles are unordered.
    bool operator<(TShape const& other) const;

    QUuid GetUuid() const;
    EType GetType() const;
    // The uuid of the markup holding the shape, the zero uuid in none.
    QUuid GetMarkupUuid() const;
    TMarkupMgr* GetManager() const;

    void GetRect(QRect& rect) const;
    unsigned int GetGroupID() const;
    QString GetOwner() const;
    QColor GetPenColor() const;
    unsigned int GetPenRgb() const;
    int GetPenAlpha() const;
    QColor GetFillColor() const;
    unsigned int GetFillRgb() const;
    int GetFillAlpha() const;
    int GetPenWidth() const;
    Qt::PenStyle GetPenStyle() const;
    EAnimation GetAnimation() const;
    unsigned int GetAnimationIndex() const;
    bool GetIsLocked() const;
    QByteArray GetData() const;
    int GetDataLength() const;
    long GetDataSetterUserID() const;
    unsigned short GetDataSetterUserSequence() const;
    bool IsSelected() const;

    // A locked shape keeps its value (owner and lock excepted); true when
    // the shape is in a markup and the value differed.
    bool ChangeRect(QRect const& rect);
    bool ChangeGroupID(unsigned int groupId);
    bool ChangeOwner(QString const& owner);
    bool ChangePenColor(QColor const& color);
    bool ChangePenRgb(unsigned int rgb);
    bool ChangePenAlpha(int alpha);
    bool ChangeFillColor(QColor const& color);
    bool ChangeFillRgb(unsigned int rgb);
    bool ChangeFillAlpha(int alpha);
    bool ChangePenWidth(int width);
    bool ChangePenStyle(Qt::PenStyle style);
    bool ChangeAnimation(EAnimation animation);
    bool ChangeAnimationIndex(unsigned int index);
    bool ChangeIsLocked(bool locked);
    // Refused (false) for a locked shape that has data; else the in-markup flag.
    bool ChangeData(QByteArray const& data, long dataSetterID, unsigned short dataSetterSeq);

    // The change, and when it counted, the own-user name as owner and the
    // manager told.
    void SetRect(QRect const& rect);
    // The rectangle spanned by the two corners, whichever order they come in.
    void SetRect(int x1, int y1, int x2, int y2);
    void Move(int x, int y);
    void Resize(int width, int height);
    void SetGroupID(unsigned int groupId);
    void SetOwner(QString const& owner);
    void SetPenColor(QColor const& color);
    void SetPenRgb(unsigned int rgb);
    void SetPenAlpha(int alpha);
    void SetFillColor(QColor const& color);
    void SetFillRgb(unsigned int rgb);
    void SetFillAlpha(int alpha);
    void SetPenWidth(int width);
    void SetPenStyle(Qt::PenStyle style);
    void SetAnimation(EAnimation animation);
    void SetAnimationIndex(unsigned int index);
    void SetIsLocked(bool locked);
    // Local data: the own-user id and the next local sequence as its setter.
    void SetData(QByteArray const& data);
    void Select(bool selected);

    // Takes the other shape's attributes, then its data; false when it may not.
    bool Copy(TShape const& other);

    // Forwarded to the markup holding an unlocked shape.
    void SendToBack();
    void MoveBack();
    void MoveForward();
    void BringToFront();
    void MoveAfter(TShape const& other);
    void MoveBefore(TShape const& other);

    bool HitTest(QPoint const& point) const;
    // The shape's rectangle lies wholly inside rect, borders included.
    bool HitTest(QRect const& rect) const;

    // The data in its transfer form, and back; decoding touches no shape.
    void DataToEncodedFormat(QByteArray& encoded) const;
    void DataFromEncodedFormat(QByteArray const& encoded, QByteArray& data) const;

private:
    friend class TMarkup;
    explicit TShape(TShapeImpl* impl) : fImpl(impl) {}

    QRecursiveMutex* Mutex() const;
    template <typename T>
    T ReadField(T TShapeImpl::*field, T const& neutral) const;
    template <typename T>
    bool ChangeField(T TShapeImpl::*field, T const& value, bool keepWhenLocked = true);
    // The owner becomes the own-user name; the manager announces the change.
    void AnnounceAttributeChange();
    void NotifyAttributeChange();
    TMarkup HoldingMarkup() const;
    template <typename Operation>
    void InMarkup(Operation operation);

    TShapeImpl* fImpl = nullptr;
};

Q_DECLARE_METATYPE(TShape)
