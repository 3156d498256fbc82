#pragma once

#include <QList>
#include <QSslError>
#include <QString>

#include <functional>

class VHttpRequestAuthenticationHandler;

// The decision on a report of certificate errors, shared by both back-ends.
// An acceptance holds for the host it was given for and for the errors the
// handler saw: the process keeps (host, certificate, error code) and lets a
// later report pass without asking only when every one of its errors is
// kept. Otherwise the handler is asked once per error code not yet accepted,
// in report order, and the request goes on only when every answer accepts.
class TCertificateDecision {
public:
    // True when the reply may ignore exactly these errors. beforeAsking runs
    // once, just before the first question to the handler.
    static bool Accept(const QString& host, const QList<QSslError>& errors,
                       VHttpRequestAuthenticationHandler* handler,
                       const std::function<void()>& beforeAsking);
};
