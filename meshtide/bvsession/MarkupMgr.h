#pragma once

#include <QObject>
#include <QString>

#include "meshtide/bvsession/Markup.h"

// The registry of a session's whiteboard markups. Completed with the markup
// manager; so far the local participant's id and name, the reset at a first
// connection and the eight signals that announce local edits.
class TMarkupMgr : public QObject {
    Q_OBJECT

public:
    explicit TMarkupMgr(QObject* parent = nullptr);

    // Empties the registry; no signal.
    void ResetLocal() {}

    long fOwnUserID = -1;
    QString fOwnUserName;

signals:
    void sigSyncMarkupAdded(TMarkup markup);
    void sigSyncMarkupRemoved(TMarkup markup);
    void sigSyncMarkupAttributeChanged(TMarkup markup);
    void sigSyncMarkupOrderChanged(TMarkup markup);
    void sigSyncShapeAdded(TMarkup markup, TShape shape);
    void sigSyncShapeRemoved(TMarkup markup, TShape shape);
    void sigSyncShapeAttributeChanged(TMarkup markup, TShape shape);
    void sigSyncShapeDataChanged(TMarkup markup, TShape shape);
};
