#include "meshtide/bvsession/MarkupMgr.h"

TMarkupMgr::TMarkupMgr(QObject* parent) : QObject(parent) {}
