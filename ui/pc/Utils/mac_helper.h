#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

namespace Utils {

// The program's bindings to the desktop where Qt offers nothing of its own.
class MacHelper {
public:
    static void applyFontWorkarounds();
    // The system's CA certificates plus the trusted folder's become the
    // default CA list of every TLS socket; denied ones are never in it. The
    // list is built in the background; the program's TLS connections wait
    // for it (Mac::TrustStore).
    static void addSslCertificatesFromKeyChainsToQSslSocket();
    static void disableUnneededMenuItems();
    // The number of the native window with that handle; -1 when none.
    static qint64 windowId(unsigned int handle);
    static QUrl convertUrl(const QUrl& url);
    // The handler under "LSHandlerRoleAll" of the last entry of the file's
    // "LSHandlers" whose key matches the value, ignoring case.
    static QString lookupValueForKeyFromPreferencesPlist(const QString& file, const QString& key,
                                                         const QString& value);
    static void setupWindowWillMiniaturizeToWindowDelegate(unsigned int handle);
};

class WindowHandler {
public:
    // Keeps the window above others or puts it back to the normal level;
    // false when there is no such window.
    static bool setTopMost(unsigned int handle, bool onTop);

    // Test seam: the native call is made by this function instead; null
    // restores the real one.
    using TopMostSetter = bool (*)(unsigned int handle, bool onTop);
    static void setTopMostSetter(TopMostSetter setter);
};

// Announces switches of the desktop space. There are none to observe on
// this desktop, so it never fires.
class SpaceChangeNotification : public QObject {
    Q_OBJECT
public:
    explicit SpaceChangeNotification(QObject* parent);
    ~SpaceChangeNotification() override;

signals:
    void spaceChanged();
};

}  // namespace Utils
