/*
 * Searches for a route on which a URL can be reached and makes the result available to Qt's
 * network classes. FindProxyForUrl puts one candidate configuration after another in force, and
 * CheckForConnectivity turns each into a PAC-style route text and tries its entries, waiting in a
 * nested event loop for OnCanConnect. Both share the outcome and stop flags, which Cancel may
 * change from a slot during a wait. Changes of configuration are published as a locked copy, from
 * which the proxy factory answers without fetching or waiting for the search.
 */
#include "meshtide/bvutils/ProxySettings.h"

#include "meshtide/bvutils/ConnCheck.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/PacFile.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <limits>
#include <memory>
#include <vector>

// Starting value of fDirectTried in a search. When true, DIRECT entries are passed over as if
// already tried, those in a script's answer included.
bool TProxySettings::fgSkipDirect = false;
// Starting value of fDetectionTried in a search; when true, a script without an address is not
// looked for.
bool TProxySettings::fgSkipAuto = false;
// Maps the id given to Initialize to the key of the settings object. Ids without an entry get 0
// and so share one object.
QMap<long, long> TProxySettings::fgListOfSessionMgrIDs;
QMutex TProxySettings::fgProxySettingsObjectListLock;
// Owns the settings objects. Pointers given out by Get stay good until DeleteAll.
std::map<long, std::unique_ptr<TProxySettings>> TProxySettings::fgProxySettingsObjectList;

namespace {

// The first attempt through a route waits this long, each further one longer
// by the growth.
const TTiming::TInterval kCheckTimeout("TProxySettings/CheckTimeout", 2333);
const TTiming::TInterval kCheckTimeoutGrowth("TProxySettings/CheckTimeoutGrowth", 4333);
// Limit per route entry, lifted while fNoLimit is set.
constexpr int kAttempts = 3;

const QString kDirectEntry = QStringLiteral("DIRECT");
// The trailing space belongs to the entry: the parsers below cut off exactly this length to reach
// the address.
const QString kProxyEntry = QStringLiteral("PROXY ");

int AttemptTimeout(int attempt) {
    // With 2333 and 4333 the three attempts wait 2333, 6666 and 10999 ms. The cap matters once
    // fNoLimit lets the attempt number keep growing.
    const qint64 ms = kCheckTimeout.Milliseconds() + attempt * kCheckTimeoutGrowth.Milliseconds();
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

// The numbers used here are 0 for a direct attempt, 1 for a proxy, 2 for a script with an address
// and 3 for detection.
TProxySettings::EProxyCheck ProxyCheck(int value) { return TProxySettings::EProxyCheck(value); }

// The route text of kinds 0 to 2.
QString FixedRoute(int kind, const QString& proxy) {
    // An empty proxy gives DIRECT even for kProxyOnly. With cache:8080, kDirectThenProxy gives
    // "DIRECT; PROXY cache:8080", the same form a script answers in.
    if (kind == TProxySettings::kDirect || proxy.isEmpty()) return kDirectEntry;
    if (kind == TProxySettings::kDirectThenProxy) return kDirectEntry + QStringLiteral("; ") + kProxyEntry + proxy;
    return kProxyEntry + proxy;
}

// Relies on kDirect, kDirectThenProxy and kProxyOnly being neighbours in the enumeration.
bool IsFixedKind(int kind) { return kind >= TProxySettings::kDirect && kind <= TProxySettings::kProxyOnly; }
bool IsScriptKind(int kind) { return kind == TProxySettings::kPacScript || kind == TProxySettings::kAutoDetect; }

// "file://" addresses are paths; an address that is neither a URL nor an
// existing file is taken as an http address.
void NormalisePacAddress(QString& address) {
    if (address.startsWith(QLatin1String("http://"))) return;
    // Seven characters are the length of the prefix, so a third slash stays as the start of an
    // absolute path.
    if (address.startsWith(QLatin1String("file://"))) address.remove(0, 7);
    if (!address.contains(QLatin1String("://")) && !QFile::exists(address)) {
        address.prepend(QLatin1String("http://"));
    }
}

}  // namespace

TProxySettings* TProxySettings::Get(long id) {
    TMutexLocker lock(&fgProxySettingsObjectListLock);
    // The static's initialiser runs once, so the routine is registered a single time; Qt calls it
    // when the application object is destroyed.
    static const bool deletedWithTheApplication = (qAddPostRoutine(&TProxySettings::DeleteAll), true);
    Q_UNUSED(deletedWithTheApplication);
    std::unique_ptr<TProxySettings>& instance = fgProxySettingsObjectList[id];
    if (!instance) instance.reset(new TProxySettings(id));
    return instance.get();
}

void TProxySettings::DeleteAll() {
    // Taken out under the lock, deleted after it. Moved out one by one: gcc
    // takes a swap of the whole map for a pointer left to a local.
    std::vector<std::unique_ptr<TProxySettings>> instances;
    {
        // The lock ends with this block and the objects die with the vector at the end of the
        // function, so a destructor that reached Get would not block on the lock.
        TMutexLocker lock(&fgProxySettingsObjectListLock);
        for (auto& entry : fgProxySettingsObjectList) instances.push_back(std::move(entry.second));
        fgProxySettingsObjectList.clear();
    }
}

void TProxySettings::Initialize(long id) {
    if (!fgListOfSessionMgrIDs.contains(id)) fgListOfSessionMgrIDs.insert(id, 0);
    const long sessionMgrId = fgListOfSessionMgrIDs.value(id);
    // Comes before the factory is installed: the object is then created on this thread and has
    // published its configuration before Qt asks for a route.
    Get(sessionMgrId)->Load();
    // Qt owns the factory and deletes the one it replaces.
    QNetworkProxyFactory::setApplicationProxyFactory(new TNetworkProxyFactory(sessionMgrId));
}

TProxySettings::TProxySettings(long, QObject* parent) : QObject(parent) {}

TProxySettings::~TProxySettings() = default;

// Replaces all three values together, so nothing of an earlier candidate lingers, and publishes
// them. Code that sets fProxyKind directly has to call Publish itself.
void TProxySettings::SetConfiguration(int kind, const QString& proxy, const QString& pacAddress) {
    fProxyKind = kind;
    fProxy = proxy;
    fPacAddress = pacAddress;
    Publish();
}

void TProxySettings::SetProxy(const QString& proxy, bool proxyOnly) {
    if (proxy.isEmpty()) {
        SetConfiguration(kDirect, QString(), QString());
    } else {
        SetConfiguration(proxyOnly ? kProxyOnly : kDirectThenProxy, proxy, QString());
    }
}

// Merely stored; it comes into force when FindProxyForUrl reaches it, after the configuration
// already in force.
void TProxySettings::SetSiteProxy(const QString& proxy) { fSiteProxy = proxy; }

// Reads the fields without a lock, so it belongs on the thread that changes them. The lock covers
// just the hand-over of the finished copy to PublishedRoute.
void TProxySettings::Publish() {
    TRouteCopy copy;
    copy.fProxyKind = fProxyKind;
    copy.fProxy = fProxy;
    copy.fPacAddress = fPacAddress;
    copy.fDetectionTried = fDetectionTried;
    if (fPacLoader) copy.fScript = fPacLoader->GetPacScript();
    TMutexLocker lock(&fPublishedLock);
    fPublished = copy;
}

QString TProxySettings::PublishedRoute(const QUrl& url) const {
    TRouteCopy copy;
    {
        // Released before the script runs, since a script may block on name look-ups and would
        // hold up Publish.
        TMutexLocker lock(&fPublishedLock);
        copy = fPublished;
    }
    if (IsFixedKind(copy.fProxyKind)) return FixedRoute(copy.fProxyKind, copy.fProxy);
    if (!IsScriptKind(copy.fProxyKind)) return QString();
    if (copy.fProxyKind == kPacScript && !copy.fPacAddress.isEmpty()) NormalisePacAddress(copy.fPacAddress);
    if (copy.fPacAddress.isEmpty() && copy.fDetectionTried) return QString();
    // The held script answers, whatever address it came from, as it does
    // for the search after a failed load; no script, no answer.
    QString answer;
    // The result can be ignored: on failure answer stays empty, and queryProxy then falls back to
    // the system's proxies.
    TPacFile::EvaluateOnThisThread(copy.fScript, url, answer);
    return answer;
}

// Gives the route text for the configuration in force. Fixed kinds answer at once; script kinds
// may first fetch the script, during which events are processed and Cancel can arrive.
QString TProxySettings::GetProxiesForUrl(const QUrl& url) {
    if (IsFixedKind(fProxyKind)) return FixedRoute(fProxyKind, fProxy);
    if (!IsScriptKind(fProxyKind)) return QString();
    if (fProxyKind == kPacScript && !fPacAddress.isEmpty()) NormalisePacAddress(fPacAddress);

    if (fPacAddress.isEmpty()) {
        // Detection happens at most once per search. The flag is set before the load, so a call
        // that arrives during the wait does not start another.
        if (fDetectionTried) return QString();
        fDetectionTried = true;
        Publish();
        emit sigCheckingProxy(ProxyCheck(3), QString());
    } else {
        Publish();
        emit sigCheckingProxy(ProxyCheck(2), fPacAddress);
    }
    if (!fPacLoader) fPacLoader = new TPacFile(this);
    // A script already held for this address is used again without a fetch.
    if (!fPacLoader->HasPacFile() || fPacLoader->GetPacUrl() != fPacAddress) {
        // Tells Cancel that a load is under way and has to be ended through the loader.
        fLoading = true;
        fPacLoader->LoadPacFile(fPacAddress);
        fLoading = false;
        // The load may have changed the script, which is part of the published copy.
        Publish();
    }
    QString answer;
    if (fPacLoader->HasPacFile()) fPacLoader->FindProxyForUrl(url, answer);
    return answer;
}

// Leaves its result in fSuccess, fHttpStatus and, on success, fRoute. The first two are cleared
// even when the search is already stopped, so no earlier outcome shows through.
bool TProxySettings::CheckForConnectivity(const QUrl& url) {
    fHttpStatus = 0;
    fSuccess = false;
    if (fStop) return false;
    QStringList parts = GetProxiesForUrl(url).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;

    if (!fCheckLoop) fCheckLoop = new QEventLoop(this);
    TConnCheck check;
    connect(&check, &TConnCheck::sigCanConnect, this, &TProxySettings::OnCanConnect);

    while (Going() && !parts.isEmpty()) {
        const QString part = parts.takeFirst().trimmed();
        QString routeText;
        // fDirectTried lasts for the whole search, so a direct connection is tried under one
        // candidate and skipped in those that follow.
        if (part == kDirectEntry && !fDirectTried) {
            fDirectTried = true;
            emit sigCheckingProxy(ProxyCheck(0), QString());
        } else if (part.startsWith(kProxyEntry)) {
            routeText = part.mid(kProxyEntry.size());
            emit sigCheckingProxy(ProxyCheck(1), routeText);
        } else {
            // A second "DIRECT", SOCKS entries and the like.
            continue;
        }

        // An earlier entry may have lifted the limit; each entry starts with kAttempts again.
        fNoLimit = false;
        for (int attempt = 0; Going() && (fNoLimit || attempt < kAttempts); ++attempt) {
            fHttpStatus = 0;
            fSuccess = false;
            emit sigCheckingProxyRetry(attempt);
            // A slot may have cancelled.
            if (fStop) break;
            // Waiting from before the start, so an answer given at once is
            // not waited for again.
            fWaiting = true;
            if (check.CheckUrl(url, TWebAddress(routeText, 0), AttemptTimeout(attempt))) {
                // fWaiting is already false if OnCanConnect or Cancel ran during CheckUrl. Their
                // exit came before exec and would have no effect on it, so entering the loop now
                // could wait forever.
                if (fWaiting) fCheckLoop->exec();
                if (fSuccess) {
                    fRoute = TWebAddress(routeText, 0);
                    // A direct route then holds only the port, which counts as empty.
                    if (fRoute.GetPort() == 0) fRoute.SetIPPort(80);
                }
            }
            fWaiting = false;
        }
    }
    return fSuccess;
}

// The retry value steers the loops above: 0 stops the whole search, 1 restores the limit of
// attempts for this entry, 2 lifts it. Another value leaves the limit as it is.
void TProxySettings::OnCanConnect(bool success, int httpStatus, int retry) {
    fSuccess = success;
    fHttpStatus = httpStatus;
    if (retry == 0) {
        fStop = true;
    } else if (retry == 2) {
        fNoLimit = true;
    } else if (retry == 1) {
        fNoLimit = false;
    }
    fWaiting = false;
    fCheckLoop->exit();
}

// Ends whichever wait is running, for the connection check or for the script. fStop stays set
// until the next FindProxyForUrl clears it.
void TProxySettings::Cancel() {
    fStop = true;
    if (fWaiting) {
        fWaiting = false;
        // Cleared so that the interrupted attempt is not read as a success once the loop returns.
        fSuccess = false;
        fHttpStatus = 0;
        fCheckLoop->exit();
    }
    if (fLoading && fPacLoader) fPacLoader->Cancel();
}

// Tries the candidates in a fixed order, each one only while Going() holds. proxy is written on
// success alone; httpStatus is set in both cases and is 0 if nothing was received.
bool TProxySettings::FindProxyForUrl(const QUrl& url, TWebAddress& proxy, int& httpStatus,
                                     bool useBrowserSettings) {
    fStop = false;
    fSuccess = false;
    fHttpStatus = 0;
    fDirectTried = fgSkipDirect;
    fDetectionTried = fgSkipAuto;
    httpStatus = 0;
    // fDetectionTried is part of the published copy and has just changed.
    Publish();

    // The configuration in force.
    if (fProxyKind != kNone) CheckForConnectivity(url);

    if (Going() && !fSiteProxy.isEmpty()) {
        SetConfiguration(kProxyOnly, fSiteProxy, QString());
        emit sigCheckingProxySettings(EProxySettingCheck(18));
        CheckForConnectivity(url);
    }

    // Saved settings, newest version first.
    const struct {
        int version;
        const QString& group;
        int signal;
    } saved[] = {{120, TSettings::ksVersion_120, 0},
                 {110, TSettings::ksVersion_110, 1},
                 {100, TSettings::ksVersion_100, 2},
                 {90, TSettings::ksVersion_90, 3}};
    for (const auto& version : saved) {
        if (!Going()) break;
        if (GetNewBrevanProxySettings(version.version, version.group)) {
            emit sigCheckingProxySettings(EProxySettingCheck(version.signal));
            CheckForConnectivity(url);
        }
    }

    if (Going() && useBrowserSettings && GetNetscapeProxySettings()) {
        // Copied now because SetConfiguration below clears the field it isn't given. For a file
        // without a type, holding cache:8080 and a script address, the first check covers the
        // proxy, the copy of it is dropped, and the script gets a check of its own.
        QString proxyText = fProxy;
        QString pacAddress = fPacAddress;
        // What the browser's own kind names is checked first anyway.
        if (fProxyKind == kDirectThenProxy || fProxyKind == kProxyOnly) proxyText.clear();
        if (fProxyKind == kPacScript) pacAddress.clear();
        emit sigCheckingProxySettings(EProxySettingCheck(13));
        CheckForConnectivity(url);
        if (Going() && !proxyText.isEmpty()) {
            SetConfiguration(kProxyOnly, proxyText, QString());
            CheckForConnectivity(url);
        }
        if (Going() && !pacAddress.isEmpty()) {
            SetConfiguration(kPacScript, QString(), pacAddress);
            CheckForConnectivity(url);
        }
    }

    if (Going() && GetMacProxySettings(url.scheme())) {
        emit sigCheckingProxySettings(EProxySettingCheck(15));
        CheckForConnectivity(url);
    }

    // Reached with the flag still false when no candidate's route contained DIRECT, for example
    // after proxy-only settings.
    if (Going() && !fDirectTried) {
        SetConfiguration(kDirect, QString(), QString());
        emit sigCheckingProxySettings(EProxySettingCheck(16));
        CheckForConnectivity(url);
    }

    // Last, as it may have to search for and fetch a script.
    if (Going() && !fDetectionTried) {
        SetConfiguration(kAutoDetect, QString(), QString());
        emit sigCheckingProxySettings(EProxySettingCheck(17));
        CheckForConnectivity(url);
    }

    httpStatus = fHttpStatus;
    if (!fSuccess || fStop) {
        // After a failure the next search begins with the sources again, and the published kNone
        // sends Qt to the system's proxies. After a success the configuration stays and is the
        // first one tried next time.
        fProxyKind = kNone;
        Publish();
        return false;
    }
    proxy = fRoute;
    return true;
}

// Keeps the id and not a pointer; queryProxy looks the object up for each query.
TNetworkProxyFactory::TNetworkProxyFactory(long sessionMgrId) : fSessionMgrId(sessionMgrId) {}

TNetworkProxyFactory::~TNetworkProxyFactory() = default;

QList<QNetworkProxy> TNetworkProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    QList<QNetworkProxy> proxies;
    const QString protocol = query.protocolTag();
    if (query.queryType() == QNetworkProxyQuery::UrlRequest &&
        (protocol == QLatin1String("http") || protocol == QLatin1String("https"))) {
        // Uses the published copy, so a query neither starts a fetch nor touches the fields of a
        // search in progress.
        const QString route = TProxySettings::Get(fSessionMgrId)->PublishedRoute(query.url());
        bool direct = false;
        for (const QString& entry : route.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString part = entry.trimmed();
            if (part == kDirectEntry) {
                // A repeated DIRECT is dropped: "DIRECT; PROXY cache:8080; DIRECT" gives two
                // proxies, in that order.
                if (!direct) proxies << QNetworkProxy(QNetworkProxy::NoProxy);
                direct = true;
            } else if (part.startsWith(kProxyEntry)) {
                const TWebAddress address(part.mid(kProxyEntry.size()), 0);
                unsigned short port = 0;
                const QString host = address.GetAddress(port);
                QString user;
                QString password;
                bool proxy = false;
                // Credentials are looked up by host alone. Without a match both texts are emptied,
                // whatever the look-up left in them.
                if (!THttpRequest::fgAuthParamList.Find(host, user, password, proxy)) {
                    user.clear();
                    password.clear();
                }
                proxies << QNetworkProxy(QNetworkProxy::HttpProxy, host, port, user, password);
            }
        }
    }
    // Covers other protocols and query types, an empty route, and a route with no entry of a known
    // kind, such as SOCKS alone.
    if (proxies.isEmpty()) proxies = systemProxyForQuery(query);
    return proxies;
}
