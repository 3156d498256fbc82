#pragma once

#include "meshtide/bvutils/qhttp.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace Meshtide {
namespace Test {

// Records what a QHttp reports: the life-cycle signals as texts in order
// ("started 7", "state 2", "finished 7 0", "done 0"), the final heads, the
// progress values and the body bytes read from its receive buffer.
class HttpClientRecorder : public QObject {
    Q_OBJECT

public:
    explicit HttpClientRecorder(QHttp& http);

    // Takes each piece out of the receive buffer as it comes, into body.
    bool readBody = true;
    QStringList events;
    QList<QHttpResponseHeader> heads;
    QList<int> sendProgress;
    QList<qint64> readProgress;
    // The totals that came with them, -1 while unknown.
    QList<qint64> readTotals;
    QByteArray body;
    int doneCount = 0;
    bool doneError = false;

    // Spins until done was emitted (count times in all); false at the deadline.
    bool waitForDone(int count = 1, int timeoutMs = 20000);
    // The "finished" events of one id.
    QStringList finishedOf(int id) const;

private:
    QHttp& m_http;
};

}  // namespace Test
}  // namespace Meshtide
