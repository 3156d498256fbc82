#pragma once

#include "meshtide/bvutils/WebAddress.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

class QEventLoop;
class TPacFile;

// How the library reaches a server: directly, through an HTTP proxy, through
// a PAC script at an address, or through one found by WPAD. One instance per
// session manager id, never deleted. A candidate configuration is accepted
// only once a connectivity check through it succeeded; the search tries the
// candidates in a fixed order and waits for each check in a nested event
// loop on the calling thread.
//
// Route texts are PAC answers: "DIRECT" or "PROXY host:port" entries joined
// by ";". The proxy factory asks for them on Qt's network threads: it reads
// a copy of the configuration (kind, texts, flags and the held script) that
// the instance publishes under a lock after every change, and never fetches.
class TProxySettings : public QObject {
    Q_OBJECT

public:
    // Reported by sigCheckingProxy: 0 a direct connection (empty text), 1 a
    // proxy (host:port), 2 fetching the PAC script at the address in the
    // text, 3 automatic detection (empty text).
    enum EProxyCheck : int {};
    // Reported by sigCheckingProxySettings: 0 to 3 the settings saved by
    // "12.0" down to "9.0", 13 the browser's, 15 the system's, 16 a direct
    // connection, 17 automatic detection, 18 the site proxy.
    enum EProxySettingCheck : int {};
    // The choice the session manager passes when it looks for its servers: 0
    // a direct connection, 1 the given site proxy, 2 no direct attempt
    // without a site proxy; other values keep the description's settings.
    enum EProxySettingType : int { kDirectConnection = 0, kUseSiteProxy = 1, kSkipDirect = 2 };

    // Kinds of configuration.
    static constexpr int kNone = -1;
    static constexpr int kDirect = 0;
    static constexpr int kDirectThenProxy = 1;
    static constexpr int kProxyOnly = 2;
    static constexpr int kPacScript = 3;
    static constexpr int kAutoDetect = 4;

    // Created on the first use of the id, on the calling thread; any thread.
    static TProxySettings* Get(long id);
    // Loads the saved settings into the instance mapped from the id and
    // installs the application proxy factory (the only place one is).
    static void Initialize(long id);

    explicit TProxySettings(long id, QObject* parent = nullptr);
    ~TProxySettings() override;

    // Kind 2 when proxyOnly, else 1; an empty proxy is kind 0.
    void SetProxy(const QString& proxy, bool proxyOnly);
    // The proxy the caller names for the site (host:port); empty for none.
    void SetSiteProxy(const QString& proxy);

    int GetProxyKind() const { return fProxyKind; }
    QString GetProxy() const { return fProxy; }
    QString GetPacAddress() const { return fPacAddress; }

    // The candidate sources: each sets kind, proxy and PAC address from its
    // source and answers whether it found settings.
    bool Load();
    // Nothing for kind -1.
    void Save();
    bool GetNewBrevanProxySettings(int version, const QString& versionGroup);
    bool GetMacProxySettings(const QString& scheme);
    bool GetNetscapeProxySettings();
    // The readable "prefs.js" below the folder modified after the given time
    // (any, when it is invalid), the newest of them. Directory links are not
    // followed.
    static bool FindNewestNetscapePrefs(const QString& folder, QString& path, QDateTime& modified);
    // The value of "network.proxy.<name>" in a prefs text; empty when absent.
    static QString LookupNetscapeProxyPref(const QString& prefs, const QString& name);

    // The route text for the URL; may load a PAC script (and wait for it).
    QString GetProxiesForUrl(const QUrl& url);
    // Checks the routes of the route text in turn until one works.
    bool CheckForConnectivity(const QUrl& url);
    // The search. True when a route works; proxy then holds it (empty for
    // direct). httpStatus receives the last check's status. On false the
    // kind is -1 and proxy is unchanged.
    bool FindProxyForUrl(const QUrl& url, TWebAddress& proxy, int& httpStatus,
                         bool useBrowserSettings);
    // Ends the search; from a slot while a check or a PAC load waits.
    void Cancel();

    // Set while the session is configured, read as each search starts.
    static bool fgSkipDirect;
    static bool fgSkipAuto;
    // A caller's id to the session-manager id whose instance Initialize uses.
    static QMap<long, long> fgListOfSessionMgrIDs;

signals:
    void sigCheckingProxySettings(TProxySettings::EProxySettingCheck settings);
    void sigCheckingProxy(TProxySettings::EProxyCheck proxy, QString proxyInfo);
    void sigCheckingProxyRetry(long count);

private slots:
    void OnCanConnect(bool success, int httpStatus, int retry);

private:
    friend class TNetworkProxyFactory;

    // What the factory answers from.
    struct TRouteCopy {
        int fProxyKind = kNone;
        QString fProxy;
        QString fPacAddress;
        QString fScript;
        bool fDetectionTried = false;
    };

    void SetConfiguration(int kind, const QString& proxy, const QString& pacAddress);
    bool Going() const { return !fSuccess && !fStop; }
    void Publish();
    // The route text from the published copy, on any thread.
    QString PublishedRoute(const QUrl& url) const;

    int fProxyKind = kNone;
    TWebAddress fRoute;
    QString fProxy;
    QString fPacAddress;
    TPacFile* fPacLoader = nullptr;
    QString fSiteProxy;
    QEventLoop* fCheckLoop = nullptr;
    int fHttpStatus = 0;
    bool fSuccess = false;
    bool fWaiting = false;
    bool fLoading = false;
    bool fStop = false;
    bool fNoLimit = false;
    bool fDirectTried = false;
    bool fDetectionTried = false;

    mutable QMutex fPublishedLock;
    TRouteCopy fPublished;

    // Deletes every instance; run as the application ends, while what they
    // hold (a PAC script's engine, say) can still end, else at the process's end.
    static void DeleteAll();

    // Guarded by a lock: the factory looks ids up on Qt's network threads
    // while a first Get of another id may insert.
    static QMutex fgProxySettingsObjectListLock;
    static std::map<long, std::unique_ptr<TProxySettings>> fgProxySettingsObjectList;
};

// The application proxy factory: Qt's URL queries for http and https are
// answered from the route text of the session manager's TProxySettings (with
// the credentials stored for each proxy host); everything else, and a route
// without usable entries, gets the system's proxy.
class TNetworkProxyFactory : public QNetworkProxyFactory {
public:
    explicit TNetworkProxyFactory(long sessionMgrId);
    ~TNetworkProxyFactory() override;

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

private:
    long fSessionMgrId;
};
