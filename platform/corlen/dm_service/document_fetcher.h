#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Corlen {
namespace DmService {

// Fetches a device-management document from an http:, https: or file:
// URL, bounded in size, time and redirects. HTTP goes through the
// program's proxy settings (Qt's application proxy) and verifies TLS
// against the CA list of the program's other connections (waiting for it
// while it is read at start-up); no certificate error is ever ignored. One fetch at a time; finished() reports it once.
class DocumentFetcher : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        UnsupportedAddress,  // not http:, https: or file:
        Unreachable,         // no connection, no file, a TLS or HTTP error
        TooLarge,
        TooSlow,
        TooManyRedirects,
    };
    struct Limits {
        qint64 maxBytes = 256 * 1024;
        int timeoutMs = 15000;
        int maxRedirects = 5;
    };
    struct Result {
        Failure failure = Failure::None;
        QString error;  // for the user, with the address
        QByteArray document;
        bool ok() const { return failure == Failure::None; }
    };

    explicit DocumentFetcher(QObject* parent = nullptr);
    ~DocumentFetcher() override;

    void setLimits(const Limits& limits) { m_Limits = limits; }
    // The account's user name and password, given once to a server that
    // asks for them (HTTP authentication) over https: or to this machine,
    // never in the clear over the network.
    void setCredentials(const QString& user, const QString& password) {
        m_User = user;
        m_Password = password;
    }
    const Limits& limits() const { return m_Limits; }

    // Starts the fetch; finished() follows on a later turn of the event loop.
    void fetch(const QUrl& url);
    // Drops a running fetch without reporting it.
    void cancel();

signals:
    void finished(const Corlen::DmService::DocumentFetcher::Result& result);

private:
    void readFile(const QUrl& url);
    void startHttp(const QUrl& url);
    void onReadyRead();
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void onReplyFinished();
    void finish(Failure failure, const QString& error, const QByteArray& document = QByteArray());

    Limits m_Limits;
    QNetworkAccessManager* m_Network;
    QTimer* m_Deadline;
    QPointer<QNetworkReply> m_Reply;
    QByteArray m_Body;
    QUrl m_Url;
    QString m_User;
    QString m_Password;
    bool m_CredentialsGiven = false;
    bool m_Running = false;
};

}  // namespace DmService
}  // namespace Corlen
