#include "tests/support/document_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace TestSupport {

namespace {

constexpr int kMaxRequestBytes = 16 * 1024;

QByteArray reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        default: return "Status";
    }
}

}  // namespace

DocumentServer::DocumentServer(QObject* parent) : QObject(parent), m_Server(new QTcpServer(this)) {
    connect(m_Server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = m_Server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

DocumentServer::~DocumentServer() = default;

bool DocumentServer::listen(quint16 port) { return m_Server->listen(QHostAddress::LocalHost, port); }

quint16 DocumentServer::port() const { return m_Server->serverPort(); }

QString DocumentServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void DocumentServer::serve(const QString& path, const QByteArray& document) {
    Answer answer;
    answer.body = document;
    serve(path, answer);
}

void DocumentServer::serve(const QString& path, const Answer& answer) { m_Answers.insert(path, answer); }

QList<QByteArray> DocumentServer::headerValues(const QString& path, const QByteArray& field) const {
    QList<QByteArray> values;
    const QByteArray name = field.toLower() + ':';
    for (const QByteArray& head : m_Heads.value(path)) {
        QByteArray value;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name)) value = line.mid(name.size()).trimmed();
        values << value;
    }
    return values;
}

void DocumentServer::onReadable(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (request.size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() == 3 && line.at(0) == "GET" ? QString::fromLatin1(line.at(1)) : QString();
    m_Requests[path] += 1;
    m_Heads[path] << request.left(request.indexOf("\r\n\r\n"));
    const QByteArray authorization = headerValues(path, "Authorization").constLast();
    m_Authorizations[path] << authorization;
    const auto found = m_Answers.constFind(path);
    Answer answer;
    if (found == m_Answers.constEnd()) {
        answer.status = 404;
        answer.body = "not here\n";
        answer.contentType = "text/plain";
    } else {
        answer = found.value();
    }
    const bool challenged = !answer.authorization.isEmpty() && authorization != answer.authorization;
    if (challenged) {
        answer.status = 401;
        answer.body = "who are you?\n";
        answer.contentType = "text/plain";
        answer.announcedLength = -1;
    }
    if (answer.silent) return;
    QByteArray head = "HTTP/1.0 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (!answer.withoutLength)
        head += "Content-Length: " +
                QByteArray::number(answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size()) +
                "\r\n";
    if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
    if (!answer.contentEncoding.isEmpty()) head += "Content-Encoding: " + answer.contentEncoding + "\r\n";
    if (challenged) head += "WWW-Authenticate: Basic realm=\"device management\"\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + answer.body);
    // An announced length longer than the body keeps the connection open.
    if (answer.announcedLength < 0 || answer.announcedLength <= answer.body.size())
        socket->disconnectFromHost();
}

}  // namespace TestSupport
