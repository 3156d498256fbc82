// The candidate configurations from outside the search: the settings the
// library saved per product version, the system's proxy settings and a
// browser's preferences file.

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/SystemProxies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Stands in for a missing or zero port in saved settings and in the browser's preferences. The
// system's settings do without it.
constexpr int kDefaultProxyPort = 80;

}  // namespace

bool TProxySettings::Load() {
    // Reset and published first, because most failing exits of the call below leave the
    // configuration untouched, and other threads would go on using the old one.
    fProxyKind = kNone;
    Publish();
    return GetNewBrevanProxySettings(120, TSettings::ksVersion_120);
}

void TProxySettings::Save() {
    // Without a configuration, what was stored earlier stays as it is.
    if (fProxyKind == kNone) return;
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.SetValue(TSettings::ksProxyType, fProxyKind);
    // Just the values that belong to the kind are written. Those of another kind may remain in the
    // group; reading goes by the type and ignores them.
    if (fProxyKind == kPacScript) settings.SetValue(TSettings::ksPACAddr, fPacAddress);
    if (fProxyKind == kDirectThenProxy || fProxyKind == kProxyOnly) {
        unsigned short port = 0;
        const QString host = TWebAddress(fProxy, 0).GetAddress(port);
        settings.SetValue(TSettings::ksProxyAddr, host);
        settings.SetValue(TSettings::ksProxyPort, port == 0 ? kDefaultProxyPort : int(port));
    }
    // GetNewBrevanProxySettings refuses a group in which this is missing or 0, so it comes after
    // the values it vouches for.
    settings.SetValue(TSettings::ksProxyInitialized, 1);
}

// True means a configuration was set and is worth checking. The early false exits leave the
// current one alone, but an unknown type resets it to kNone.
bool TProxySettings::GetNewBrevanProxySettings(int version, const QString& versionGroup) {
    if (TFileUtils::GetInstallPath(version).isEmpty()) return false;
    TSettings settings(versionGroup, TSettings::ksProduct_Client, TSettings::ksCompany);
    settings.BeginGroup(TSettings::ksNetwork);
    if (settings.GetValue(TSettings::ksProxyInitialized, 0).toInt() == 0) return false;
    // A missing type would convert to 0, the same number as kDirect; the flag keeps it from being
    // taken for a saved direct connection.
    bool isNumber = false;
    const int type = settings.GetValue(TSettings::ksProxyType).toInt(&isNumber);
    if (!isNumber) return false;
    switch (type) {
    case kDirect:
    case kAutoDetect:
        SetConfiguration(type, QString(), QString());
        return true;
    case kPacScript: {
        const QString address = settings.GetValue(TSettings::ksPACAddr).toString();
        if (address.isEmpty()) return false;
        SetConfiguration(kPacScript, QString(), address);
        return true;
    }
    case kDirectThenProxy:
    case kProxyOnly: {
        const QString host = settings.GetValue(TSettings::ksProxyAddr).toString();
        if (host.isEmpty()) return false;
        int port = settings.GetValue(TSettings::ksProxyPort, 0).toInt();
        if (port == 0) port = kDefaultProxyPort;
        // Host and port are stored apart and joined here: cache with port 0 becomes cache:80, the
        // form FixedRoute puts behind PROXY.
        SetConfiguration(type, host + QLatin1Char(':') + QString::number(port), QString());
        return true;
    }
    default:
        fProxyKind = kNone;
        Publish();
        return false;
    }
}

// False means the system offered nothing usable, and the configuration stays. True with kDirect is
// a real answer: the system is set to use no proxy for this scheme.
bool TProxySettings::GetMacProxySettings(const QString& scheme) {
    const std::optional<TSystemProxyDictionary> proxies = TSystemProxies::Copy();
    if (!proxies) return false;
    int selected = 0;
    int autoConfig = 0;
    // An active automatic configuration wins over the fixed proxies and applies to each scheme. If
    // it has no address, the method gives up without looking at the fixed ones.
    if (proxies->GetNumber(TSystemProxyDictionary::ksConfigurationSelected, selected) && selected == 1 &&
        proxies->GetNumber(TSystemProxyDictionary::ksProxyAutoConfigEnable, autoConfig) &&
        autoConfig != 0) {
        QString address;
        proxies->GetText(TSystemProxyDictionary::ksProxyAutoConfigURLString, address);
        if (address.isEmpty()) return false;
        SetConfiguration(kPacScript, QString(), address);
        return true;
    }

    QString enableKey;
    QString hostKey;
    QString portKey;
    // The system keeps a separate proxy for each scheme, so the scheme picks the three keys to
    // read.
    if (scheme == QLatin1String("http")) {
        enableKey = TSystemProxyDictionary::ksHTTPEnable;
        hostKey = TSystemProxyDictionary::ksHTTPProxy;
        portKey = TSystemProxyDictionary::ksHTTPPort;
    } else if (scheme == QLatin1String("https")) {
        enableKey = TSystemProxyDictionary::ksHTTPSEnable;
        hostKey = TSystemProxyDictionary::ksHTTPSProxy;
        portKey = TSystemProxyDictionary::ksHTTPSPort;
    } else {
        return false;
    }
    int enabled = 0;
    proxies->GetNumber(enableKey, enabled);
    if (enabled == 0) {
        SetConfiguration(kDirect, QString(), QString());
        return true;
    }
    QString host;
    int port = 0;
    proxies->GetText(hostKey, host);
    proxies->GetNumber(portKey, port);
    const TWebAddress address(host, quint16(port));
    unsigned short addressPort = 0;
    const QString addressHost = address.GetAddress(addressPort);
    // A port of 0 is left out of the text, not replaced by a default: cache with 3128 gives
    // cache:3128, cache with 0 gives cache.
    const QString text = addressPort == 0 ? addressHost
                                          : addressHost + QLatin1Char(':') + QString::number(addressPort);
    // A proxy that is switched on without a host counts as a direct connection.
    if (addressHost.isEmpty()) {
        SetConfiguration(kDirect, QString(), QString());
    } else {
        SetConfiguration(kProxyOnly, text, QString());
    }
    return true;
}

// Turns the newest readable preferences file into a configuration. Once the file has been read it
// answers true, with kDirect when no proxy or script applies.
bool TProxySettings::GetNetscapeProxySettings() {
    const QString folder = TFileUtils::GetNetscapePath(1);
    if (folder.isEmpty()) return false;
    QString path;
    QDateTime modified;
    if (!FindNewestNetscapePrefs(folder, path, modified)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString prefs = QString::fromUtf8(file.readAll());
    if (prefs.isEmpty()) return false;

    int kind = kDirect;
    QString proxy;
    QString pacAddress;
    const QString type = LookupNetscapeProxyPref(prefs, QStringLiteral("type"));
    // Without a type both the proxy and the script address are gathered, and FindProxyForUrl tries
    // them in turn. Type 1 reads just the proxy, type 2 just the script, and another type leaves
    // kDirect.
    const bool anyType = type.isEmpty();
    if (anyType || type == QLatin1String("1")) {
        QString value = LookupNetscapeProxyPref(prefs, QStringLiteral("http"));
        if (!value.isEmpty()) {
            // Six characters are the length of the prefix. It has to go because FixedRoute adds
            // its own.
            if (value.startsWith(QLatin1String("PROXY "))) {
                value.remove(0, 6);
            } else if (!value.contains(QLatin1Char(':'))) {
                // A missing or unreadable port converts to 0 and becomes 80; cache with http_port
                // 3128 gives cache:3128.
                quint16 port = LookupNetscapeProxyPref(prefs, QStringLiteral("http_port")).toUShort();
                if (port == 0) port = kDefaultProxyPort;
                value += QStringLiteral(":%1").arg(port);
            }
            proxy = value;
            pacAddress.clear();
            kind = anyType ? kDirectThenProxy : kProxyOnly;
        }
    }
    if (anyType || type == QLatin1String("2")) {
        pacAddress = LookupNetscapeProxyPref(prefs, QStringLiteral("autoconfig_url"));
        // Without a type the kind stays as the proxy left it, and the address just travels along
        // in fPacAddress for a later attempt.
        if (!pacAddress.isEmpty() && !anyType) kind = kPacScript;
    }
    SetConfiguration(kind, proxy, pacAddress);
    return true;
}

// path and modified carry the best file so far through the recursion, so a subfolder competes with
// what was found before it. Start with an invalid modified, which lets the first readable file
// win. The result tells whether this folder or one below it improved on them.
bool TProxySettings::FindNewestNetscapePrefs(const QString& folder, QString& path, QDateTime& modified) {
    const QDir dir(folder);
    bool found = false;
    // Sorted by name, so the winner among files of equal time does not depend on the order the
    // file system lists them in.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*")}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A link back up would never end.
            if (entry.isSymLink()) continue;
            if (FindNewestNetscapePrefs(entry.filePath(), path, modified)) found = true;
            continue;
        }
        if (entry.fileName().compare(QLatin1String("prefs.js"), Qt::CaseInsensitive) != 0) continue;
        const QDateTime time = entry.lastModified();
        // An equal time does not replace the earlier find.
        if (modified.isValid() && !(time > modified)) continue;
        // Tested before the file is accepted, so a newer file that can't be read does not hide an
        // older one that can.
        if (!TFileUtils::IsFileReadable(entry.filePath())) continue;
        path = entry.absoluteFilePath();
        modified = time;
        found = true;
    }
    return found;
}

QString TProxySettings::LookupNetscapeProxyPref(const QString& prefs, const QString& name) {
    // The closing quote and comma are part of the key, so looking up http does not stop at
    // http_port.
    const QString key = QStringLiteral("user_pref(\"network.proxy.%1\", ").arg(name);
    const int at = prefs.indexOf(key);
    if (at < 0) return QString();
    const int start = at + key.size();
    const int end = prefs.indexOf(QLatin1String(");\r\n"), start);
    if (end < 0) return QString();
    QString value = prefs.mid(start, end - start);
    // Text values lose their quotes and numbers have none: "cache" gives cache, 3128 stays 3128.
    // The size test keeps a single quote character from counting as both ends.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}
