#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include "meshtide/bvsession/SessionScope.h"

// The local pointer of a share this client sends: each poll that finds the
// pointer moved becomes a position and visibility change of the share's
// cursor in the session's share registry, which tells the viewers.
class TCursor : public QObject {
    Q_OBJECT

public:
    TCursor();

    // Reports the pointer visible where it is, when it moved since the last
    // report. The scope is not used.
    bool send(const QString& shareId, TSessionScope scope);
    // Hides the share's cursor; the last reported position stays.
    bool sendErase(const QString& shareId, TSessionScope scope);
    void initialize() {}
    bool snap(bool, bool&, bool&) { return false; }

private slots:
    void onTESTTimer() {}

private:
    QPoint fLastPosition{0, 0};
};
