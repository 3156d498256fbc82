#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Services {

// The main window's web button and web links: which addresses need a
// one-time login token, the token requests and putting a token into an
// address. Here an address needs a token where it holds the placeholder,
// and the token replaces every placeholder, percent-encoded.
class WebButtonHandler : public QObject {
    Q_OBJECT
public:
    // The text an address carries where its token belongs.
    static const QString kTokenPlaceholder;

    explicit WebButtonHandler(QObject* parent = nullptr);
    // The handler of a session; the stand-in keeps only the language.
    WebButtonHandler(QObject* sessionManager, QObject* config, QObject* contactsManager,
                     const QString& language, QObject* parent)
        : WebButtonHandler(parent) {
        Q_UNUSED(sessionManager) Q_UNUSED(config) Q_UNUSED(contactsManager)
        m_Language = language;
    }
    QString getActiveLanguage() const { return m_Language; }
    void setActiveLanguage(const QString& language) { m_Language = language; }
    ~WebButtonHandler() override;

    bool getReady() const { return m_Ready; }
    bool isLoginTokenRequired(const QString& address) const;
    // Asks the token service for a token; the answer comes with
    // loginTokenReceived under the returned id. This core reaches no token
    // service, so by default no answer comes.
    virtual int requestToken();
    // Puts the token into the address in place; an empty token removes the
    // placeholder.
    void resolveUrl(QString& address, const QString& token) const;

    // The token service's seam: it is reachable, and it answers a request.
    void setReady(bool ready) { m_Ready = ready; }
    void deliverToken(int requestId, const QString& token);

signals:
    void loginTokenReceived(int requestId, QString token);

private:
    bool m_Ready = false;
    QString m_Language;
    int m_NextRequestId = 1;
};

}  // namespace Services
}  // namespace Corlen
