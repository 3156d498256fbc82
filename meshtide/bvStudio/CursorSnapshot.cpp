#include "meshtide/bvStudio/CursorSnapshot.h"

#include <QCursor>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingSession.h"

TCursor::TCursor() : QObject(nullptr) {}

bool TCursor::send(const QString& shareId, TSessionScope) {
    const QPoint position = QCursor::pos();
    if (position == fLastPosition) return true;
    fLastPosition = position;
    TSharingMgr* registry = SharingSession()->fSharingMgr;
    registry->setShareCursorPos(shareId, position);
    registry->setShareCursorVisible(shareId, true);
    return true;
}

bool TCursor::sendErase(const QString& shareId, TSessionScope) {
    SharingSession()->fSharingMgr->setShareCursorVisible(shareId, false);
    return true;
}
