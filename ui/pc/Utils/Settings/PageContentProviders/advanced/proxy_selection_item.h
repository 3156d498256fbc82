#pragma once

#include <QRegExp>
#include <QString>

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Corlen {
class Settings;
}

namespace Utils {
namespace Settings {

// The proxy choice of the Advanced page: none, the system's, or the
// program's own servers. It writes the proxy store only; the core reads it
// at the next start.
class ProxySelectionItem : public SettingsItem {
    Q_OBJECT
    Q_PROPERTY(bool noProxy READ getNoProxy WRITE setNoProxy NOTIFY noProxyChanged)
    Q_PROPERTY(bool systemProxy READ getSystemProxy WRITE setSystemProxy NOTIFY systemProxyChanged)
    Q_PROPERTY(bool clientProxy READ getClientProxy WRITE setClientProxy NOTIFY clientProxyChanged)
    Q_PROPERTY(QString server READ getServer WRITE setServer NOTIFY serverChanged)
    Q_PROPERTY(QString port READ getPort WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString secureServer READ getSecureServer WRITE setSecureServer NOTIFY secureServerChanged)
    Q_PROPERTY(QString securePort READ getSecurePort WRITE setSecurePort NOTIFY securePortChanged)
    Q_PROPERTY(QRegExp portValidatorRegExp READ getPortValidatorRegExp CONSTANT)

public:
    ProxySelectionItem(PageContentProvider* provider, SettingsItemTextId::Value textId,
                       QObject* parent);
    ~ProxySelectionItem() override;

    bool getNoProxy() const { return m_Kind == NoProxy; }
    bool getSystemProxy() const { return m_Kind == SystemProxy; }
    bool getClientProxy() const { return m_Kind == ClientProxy; }
    QString getServer() const;
    QString getPort() const;
    QString getSecureServer() const;
    QString getSecurePort() const;
    QRegExp getPortValidatorRegExp() const;

public slots:
    // Only a choice set true is stored; the exclusive group unsets the
    // others itself.
    void setNoProxy(bool on);
    void setSystemProxy(bool on);
    void setClientProxy(bool on);
    void setServer(const QString& server);
    void setPort(const QString& port);
    void setSecureServer(const QString& server);
    void setSecurePort(const QString& port);

signals:
    void noProxyChanged(bool on);
    void systemProxyChanged(bool on);
    void clientProxyChanged(bool on);
    void serverChanged(const QString& server);
    void portChanged(const QString& port);
    void secureServerChanged(const QString& server);
    void securePortChanged(const QString& port);

private:
    enum Kind { NoProxy = 0, SystemProxy = 1, ClientProxy = 2 };
    void choose(Kind kind);
    QString stored(const char* key) const;
    // Writes the text and gives back what the store now holds.
    QString store(const char* key, const QString& text);

    int m_Kind;
    Corlen::Settings* m_Settings;
};

}  // namespace Settings
}  // namespace Utils
