#pragma once

#include "meshtide/bvutils/WebAddress.h"

#include <QObject>
#include <QUrl>

class QTimer;
class THttpRequest;

// Answers whether the conference server can be reached at a URL, directly or
// through a proxy, within a time: one EnumServices GET, and exactly one
// sigCanConnect per check. Any answer of the server, even 400, 404 or 503,
// proves it reachable. The caller drives the retries: retry 0 ends them, 2
// asks for more than usual (credentials the proxy keeps refusing).
class TConnCheck : public QObject {
    Q_OBJECT

public:
    explicit TConnCheck(QObject* parent = nullptr);
    ~TConnCheck() override;

    // False when no new check started (an invalid URL, or the request could
    // not be sent); a new check replaces a running one, which reports
    // nothing more.
    bool CheckUrl(QUrl url, const TWebAddress& proxy, int timeout);

signals:
    void sigCanConnect(bool success, int httpCode, int retry);

private slots:
    void OnRequestDone(bool error);
    void OnTimeout();

private:
    THttpRequest* fRequest = nullptr;
    QTimer* fTimer = nullptr;
};
