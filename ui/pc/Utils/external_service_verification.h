#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/pc/Utils/json_object_stream.h"

class QAuthenticator;
class QNetworkAccessManager;
class QSslError;
class QTimer;

namespace Dialogs {
class MessageWindow;
}

namespace Utils {

// The emergency address verification against the configured service: asks
// whether the address needs updating, fetches a session from the service,
// opens the service's page in the browser with the user's credentials and
// follows the service's status stream to a final code.
class ExternalServiceVerification : public QObject {
    Q_OBJECT
public:
    enum State { None, FetchingSession, WaitingStatus, Finished, Error };
    Q_ENUM(State)

    explicit ExternalServiceVerification(QObject* parent = nullptr);
    ~ExternalServiceVerification() override;

    void setUrl(const QString& url) { m_Url = url; }
    void setCredentials(const QString& user, const QString& password) {
        m_User = user;
        m_Password = password;
    }
    void setUseNewUrlFormat(bool useNewFormat) { m_NewUrlFormat = useNewFormat; }
    // Begins the exchange again without the question.
    void update();
    void startWaitingStatus(const QString& url);

    State state() const { return m_State; }
    // The pause before the status is asked for again after a status reply
    // ended without a final code; tests shorten it.
    static void setStatusRetryDelay(int ms);

public slots:
    void start();
    void stop();

signals:
    void verificationSuccessful();
    void verificationFailed();

private slots:
    void accepted();
    void closed();
    void authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void finished();
    void sessionReadable();
    void error(QNetworkReply::NetworkError code);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void retryStatus();

private:
    QNetworkReply* get(const QString& url);
    // The running request ends without a word: its signals are cut first.
    void abortRequest();
    void handleSession(const QByteArray& body);
    void openPage(const QString& redirectUrl) const;
    void handleStatusCode(int code);

    QString m_Url;
    QNetworkAccessManager* m_Network;
    QPointer<QNetworkReply> m_Reply;
    State m_State = None;
    QPointer<Dialogs::MessageWindow> m_WaitingWindow;
    QPointer<Dialogs::MessageWindow> m_QuestionWindow;
    QString m_User;
    QString m_Password;
    QString m_StatusUrl;
    bool m_NewUrlFormat = false;
    JsonObjectStream m_StatusStream;
    // The session's answer as it comes, within its bound.
    static constexpr qint64 kMaxSessionBytes = 64 * 1024;
    QByteArray m_SessionBody;
    QTimer* m_RetryTimer;
};

}  // namespace Utils
