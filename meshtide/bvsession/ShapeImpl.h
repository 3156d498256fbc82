#pragma once

// The record behind TShape, read by the markups that hold shapes. Every
// field is read and written under the manager's mutex.

#include "meshtide/bvsession/Shape.h"

#include <QAtomicInt>
#include <QColor>

// What a colour reads as where there is no record to read it from.
inline const QColor kNullColor{0, 0, 0, 255};

class TShape::TShapeImpl {
public:
    TShapeImpl(TMarkupMgr* manager, QUuid const& uuid, TShape::EType type, QString const& owner)
        : fManager(manager), fUuid(uuid), fType(type), fOwner(owner) {}

    QAtomicInt fRefCount{1};
    TMarkupMgr* const fManager;
    const QUuid fUuid;
    QUuid fMarkupUuid;
    const TShape::EType fType;
    QRect fRect;
    quint32 fGroupID = 0;
    QString fOwner;
    QByteArray fData;
    long fDataSetterUserID = 0;
    quint16 fDataSetterUserSequence = 0xFFFF;
    QColor fPenColor{0, 0, 0, 255};
    QColor fFillColor{255, 255, 255, 0};
    TShape::EAnimation fAnimation = TShape::kAnimationNone;
    quint32 fAnimationIndex = 0;
    Qt::PenStyle fPenStyle = Qt::SolidLine;
    int fPenWidth = 1;
    quint16 fLocalDataSequence = 0;
    bool fAttached = false;
    bool fSelected = false;
    bool fLocked = false;
};
