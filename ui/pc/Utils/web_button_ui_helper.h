#pragma once

#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Services {
class WebButtonHandler;
}
}  // namespace Corlen

namespace Utils {

// Carries out clicks on the main window's web button and web links: shows
// the address in the main window's own web view or hands it to the browser,
// and fetches a one-time login token first when the address needs one.
class WebButtonUiHelper : public QObject {
    Q_OBJECT
    // The resolved address the embedded web view shows.
    Q_PROPERTY(QString url READ getUrl NOTIFY urlChanged)
    // The address as configured, kept so that a reload can ask for a fresh
    // token.
    Q_PROPERTY(QString unresolvedUrl READ getUnresolvedUrl NOTIFY unresolvedUrlChanged)
public:
    WebButtonUiHelper(Corlen::Services::WebButtonHandler* handler, QObject* parent);
    ~WebButtonUiHelper() override;

    QString getUrl() const { return m_Url; }
    QString getUnresolvedUrl() const { return m_UnresolvedUrl; }

    Q_INVOKABLE void handleLink(const QString& url, bool targetMain);
    Q_INVOKABLE bool isVorq(const QString& url) const;
    // Whether the main window may show the address itself.
    Q_INVOKABLE bool delegatesLocallyAllowed(const QString& url) const;
    Q_INVOKABLE bool isLoginTokenRequired(const QString& url) const;
    Q_INVOKABLE QString getTooltip(int error) const;

    void setUrl(const QString& url);
    void setUnresolvedUrl(const QString& url);
    // A resolved address: to the main window with targetMain, else to the
    // browser.
    void openLink(const QString& url, bool targetMain);

signals:
    void urlChanged();
    void unresolvedUrlChanged();
    void vorqLinkClicked(QString url);

private slots:
    void onLoginTokenReceived(int requestId, QString token);

private:
    // The address waiting for its token, and where it opens.
    using PendingLink = QPair<QString, bool>;

    QPointer<Corlen::Services::WebButtonHandler> m_Handler;
    QString m_Url;
    QString m_UnresolvedUrl;
    QMap<int, PendingLink> m_PendingTokens;
};

}  // namespace Utils
