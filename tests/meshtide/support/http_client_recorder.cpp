#include "tests/meshtide/support/http_client_recorder.h"

#include "tests/support/event_loop_runner.h"

namespace Meshtide {
namespace Test {

HttpClientRecorder::HttpClientRecorder(QHttp& http) : m_http(http) {
    connect(&http, &QHttp::requestStarted, this,
            [this](int id) { events << QStringLiteral("started %1").arg(id); });
    connect(&http, &QHttp::requestFinished, this, [this](int id, bool error) {
        events << QStringLiteral("finished %1 %2").arg(id).arg(int(error));
    });
    connect(&http, &QHttp::stateChanged, this,
            [this](int state) { events << QStringLiteral("state %1").arg(state); });
    connect(&http, &QHttp::done, this, [this](bool error) {
        events << QStringLiteral("done %1").arg(int(error));
        ++doneCount;
        doneError = error;
    });
    connect(&http, &QHttp::responseHeaderReceived, this,
            [this](const QHttpResponseHeader& head) { heads << head; });
    connect(&http, &QHttp::dataSendProgress, this,
            [this](int done, int) { sendProgress << done; });
    connect(&http, &QHttp::dataReadProgress, this,
            [this](qint64 done, qint64 total) {
                readProgress << done;
                readTotals << total;
            });
    connect(&http, &QHttp::readyRead, this, [this](const QHttpResponseHeader&) {
        if (readBody) body += m_http.readAll();
    });
}

bool HttpClientRecorder::waitForDone(int count, int timeoutMs) {
    return TestSupport::spinUntil([&] { return doneCount >= count; }, timeoutMs);
}

QStringList HttpClientRecorder::finishedOf(int id) const {
    QStringList found;
    for (const QString& event : events) {
        if (event.startsWith(QStringLiteral("finished %1 ").arg(id))) found << event;
    }
    return found;
}

}  // namespace Test
}  // namespace Meshtide
