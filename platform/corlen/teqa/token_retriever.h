#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Teqa {

// Receives the login tokens it asked the Teqa interface for.
class TokenObserver {
public:
    virtual ~TokenObserver() = default;
    virtual void tokenReceived(const QString& token, bool error, int requestId) = 0;
};

// Asks the Teqa interface for one-time login tokens.
class TokenRetriever : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isAvailable() const { return m_Available; }
    void requestLoginToken(TokenObserver* observer, const QString& text) {
        m_Requests.append({observer, text});
    }

    // The token service's seam: whether it is reachable, the open requests
    // and their answers.
    struct Request {
        TokenObserver* observer;
        QString text;
    };
    void setAvailable(bool available) { m_Available = available; }
    const QList<Request>& requests() const { return m_Requests; }
    // Answers the oldest open request.
    void answer(const QString& token, bool error) {
        if (m_Requests.isEmpty()) return;
        const Request request = m_Requests.takeFirst();
        if (request.observer) request.observer->tokenReceived(token, error, ++m_Answered);
    }

private:
    bool m_Available = true;
    QList<Request> m_Requests;
    int m_Answered = 0;
};

}  // namespace Teqa
}  // namespace Corlen
