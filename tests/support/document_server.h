#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace TestSupport {

// A small HTTP/1.0 server on 127.0.0.1 with a port the system picks, which
// answers GET requests for the paths it was given. Each answer may be a
// document, a redirect, an announced length it never sends, or no answer
// at all (for the fetcher's limits). Requests are bounded; each connection
// is closed after its answer. It serves the device-management documents of
// the tests and of scripts/servers.
class DocumentServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QByteArray location;  // for a redirect
        qint64 announcedLength = -1;  // -1: the body's
        bool withoutLength = false;   // no Content-Length: the body ends with the connection
        bool silent = false;  // never answers
        QByteArray contentEncoding;   // sent as it is, whatever the request asked for
        // When set, the Authorization header it needs ("Basic ..."): a
        // request without it gets a 401 with a Basic challenge.
        QByteArray authorization;
    };

    explicit DocumentServer(QObject* parent = nullptr);
    ~DocumentServer() override;

    // Listens on 127.0.0.1 (port 0: any free one); false when it cannot.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path) const;

    void serve(const QString& path, const QByteArray& document);
    void serve(const QString& path, const Answer& answer);
    int requestCount(const QString& path) const { return m_Requests.value(path); }
    // The Authorization headers the path's requests carried, in order.
    QList<QByteArray> authorizations(const QString& path) const { return m_Authorizations.value(path); }
    // The path's requests' values of the header field, in order ("" where absent).
    QList<QByteArray> headerValues(const QString& path, const QByteArray& field) const;

private:
    void onReadable(QTcpSocket* socket);

    QTcpServer* m_Server;
    QHash<QString, Answer> m_Answers;
    QHash<QString, int> m_Requests;
    QHash<QString, QList<QByteArray>> m_Authorizations;
    QHash<QString, QList<QByteArray>> m_Heads;
};

}  // namespace TestSupport
