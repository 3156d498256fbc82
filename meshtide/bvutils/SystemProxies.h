#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The system's proxy settings in the shape of macOS's proxy dictionary: key
// texts with number or text values. Each read is noted in a log that copies
// share, so tests can tell which keys a reader looked at.
class TSystemProxyDictionary {
public:
    static const QString ksConfigurationSelected;  // "AppleProxyConfigurationSelected"
    static const QString ksProxyAutoConfigEnable;
    static const QString ksProxyAutoConfigURLString;
    static const QString ksHTTPEnable;
    static const QString ksHTTPProxy;
    static const QString ksHTTPPort;
    static const QString ksHTTPSEnable;
    static const QString ksHTTPSProxy;
    static const QString ksHTTPSPort;

    void SetNumber(const QString& key, int value);
    void SetText(const QString& key, const QString& value);

    // False, leaving value alone, when the key is absent or of the other kind.
    bool GetNumber(const QString& key, int& value) const;
    bool GetText(const QString& key, QString& value) const;

    // The keys asked for, in order.
    QStringList ReadKeys() const { return *fRead; }

private:
    // Invalid unless the key holds a value of the type.
    QVariant Read(const QString& key, int type) const;

    QVariantMap fValues;
    std::shared_ptr<QStringList> fRead = std::make_shared<QStringList>();
};

// Where the system's proxy settings come from. On Linux the environment:
// http_proxy gives the HTTP keys and https_proxy the HTTPS keys (a variable
// that is set is an enabled proxy with the host and port of its value, an
// unset one a disabled proxy); there is no system-wide PAC setting.
namespace TSystemProxies {

// Empty when the system has no proxy settings to give.
using TSource = std::function<std::optional<TSystemProxyDictionary>()>;

std::optional<TSystemProxyDictionary> Copy();
// For tests; an empty source restores the environment's. Set it before other
// threads ask.
void SetSource(TSource source);

TSystemProxyDictionary FromEnvironment();

}  // namespace TSystemProxies
