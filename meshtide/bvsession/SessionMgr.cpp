#include "meshtide/bvsession/SessionMgr.h"

TSessionMgr::TSessionMgr(QObject* parent) : QObject(parent) {}
