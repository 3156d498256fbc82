#include "meshtide/bvStudio/SharingMgr.h"

#include "meshtide/bvsession/SessionMgr.h"

TSharingMgr::TSharingMgr(QObject* parent) : QObject(parent), sessionMgr(qobject_cast<TSessionMgr*>(parent)) {}

QList<TSessionMsg> TSharingMgr::processShareMsg(TSessionMsg, QStringList&) { return {}; }

QRegion TSharingMgr::shareClipRegion(QString) const { return QRegion(); }
QRegion TSharingMgr::shareScreenRegion(QString) const { return QRegion(); }
QRect TSharingMgr::shareScreenRect(QString) const { return QRect(); }
QString TSharingMgr::shareContentID(QString) const { return QString(); }

bool TSharingMgr::shareCursorInfo(QString, bool&, QPoint&, QImage&, QPoint&) const { return false; }

QImage TSharingMgr::shareImage(QString) const { return QImage(); }
QString TSharingMgr::shareForContentID(QString) const { return QString(); }
QString TSharingMgr::findMatchingShareForSharingContent(QString) const { return QString(); }
