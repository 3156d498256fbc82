#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>

#include "meshtide/bvutils/WebAddress.h"

class QIcon;
class QImage;
class QPixmap;
class QRecursiveMutex;
class THttpRequest;

// The process-wide cache of downloadable resources: the 623 table resources
// known by number and named resources asked for by text. Files live below the
// cache folder in folders per server, client and division and are found
// through an in-memory listing of those folders, never on the disk. Missing or
// outdated files come from the conference server's file service over four
// request slots; every settled request is announced with a signal. Getters
// never wait: until a file is there they answer a shared empty object.
//
// One recursive lock guards the rows, the listing, the queue and the slots, so
// getters and requests may come from any thread; the singleton, its slots and
// its timers belong to the thread that initialised it.
class TResources : public QObject {
    Q_OBJECT

public:
    // The table's rows, 0 to 622; eResNone means no resource.
    enum EResources : int {
#define MESHTIDE_RESOURCE(number, identifier, name) eRes_##identifier = number,
#include "meshtide/bvutils/ResourceTable.inc"
#undef MESHTIDE_RESOURCE
        eResNone = 623,
    };
    Q_ENUM(EResources)
    static constexpr int kResourceCount = eResNone;

    // What is known at run time of one row; only the name is fixed.
    struct SResourceInfo {
        QString name;
        bool needsFetch = true;   // no current copy confirmed yet
        bool keepOldCopy = true;  // false: the cached copy is stale, deleted before a download
        int requestNumber = -1;   // -1 never requested, 0 settled from the cache
        QString path = {};
        // Built on first use, then kept for the process.
        QImage* image = nullptr;
        QPixmap* pixmap = nullptr;
        QIcon* icon = nullptr;
    };

    // One usable line of the server's resource list.
    struct SServerResourceInfo;

    struct SRequest {
        int number = -1;  // -1: a free slot
        EResources resource = eResNone;
        QString name;
        QList<QPair<QString, QString>> queryItems;
        QString tempFile;
    };

    static constexpr int kSlotCount = 4;

    // Reads the cache folder and the server, client and division ids from the
    // settings and lists the folders; false when it ran before or there is no
    // cache folder.
    static bool Initialize();
    // Sets the file service and its request slots; false before Initialize,
    // without a server GUID, for an empty URL, or when a server is set already.
    // With cacheOnly, table resources come from the cache alone.
    static bool SetContentServer(const QUrl& url, const TWebAddress& proxy, bool cacheOnly);
    // The request number, or -1 when none was queued (settled at once, or
    // refused).
    static int RequestResource(EResources id);
    static int RequestNamedResource(const QString& name);
    // True when the row has a local file, adopting a cached copy when needed.
    static bool UseCachedResource(EResources id);
    static QString GetNamedResourcePath(const QString& name);
    static QString GetResourcePath(EResources id);
    // The shared empty object until the row's file is there; a row without a
    // file that was never requested is requested. An object once built stays.
    static const QIcon& GetIcon(EResources id);
    static const QPixmap& GetPixmap(EResources id);
    static const QImage& GetImage(EResources id);
    // Checks the whole table against the server's resource list once per
    // process, then fetches what is missing; sigPrecacheDone() comes once.
    static bool RequestPrecache();

    // Empty text outside the table. No lock: the names never change.
    static QString GetResourceName(EResources id);
    // Exact match; eResNone before Initialize and for unknown names.
    static EResources GetResourceFromName(const QString& name);

    // Null until Initialize made it.
    static TResources* Existing();

    int RequestResource(const QString& name, const QList<QPair<QString, QString>>& queryItems);
    bool AreRequestsPending() const;
    // Base names match in any case; the first folder of the walk wins, then
    // the first file of its list.
    bool FindResourceInCache(const QString& name, QFileInfo& found) const;
    // Remembered in the settings once computed; empty for a missing or empty file.
    QString GetResourceMD5(const QString& path) const;
    void RemoveResourceMD5(QString path) const;
    void BuildInMemoryDirCache();
    // Confirms current copies, deletes misplaced or stale ones, adopts
    // copies the server does not list.
    void ProcessResourceList(const QByteArray& list);
    void SendPrecacheRequests();

    // The folders searched, most specific first, each ending in "/".
    QStringList FolderWalk() const;

signals:
    void sigRequest();
    void sigPrecacheDone();
    void sigResource(int number, bool available, TResources::EResources resource);
    void sigNamedResource(int number, bool success, const QString& name);

private slots:
    void OnNewRequest();
    void OnRequest0Complete(bool error);
    void OnRequest1Complete(bool error);
    void OnRequest2Complete(bool error);
    void OnRequest3Complete(bool error);
    void onRequestDoneTimer();
    void onRscListTimer();

private:
    using TNameMap = QMap<QString, EResources>;

    TResources();
    ~TResources() override;

    static TResources* internalGetSingleton();
    bool InitializeFromSettings();
    void PublishNameMap();
    bool InstallSlots(const TWebAddress& proxy);
    int FreeSlot() const;
    QUrl FileServiceUrl(const QList<QPair<QString, QString>>& replacedQuery) const;
    bool StartRequest(int slot);
    void ReportRequest(const SRequest& request, bool success);
    void OnRequestComplete(int slot, bool error);
    bool StoreDownload(int slot);
    void AddToListing(const QString& path);
    QString DigestKey(QString path) const;
    void DeleteCopy(const QString& folder, int index);
    void CheckRow(int row, const SServerResourceInfo* entry);
    void ConfirmCopy(int row, const QString& path);
    // Under the lock; true when the precache just ended (the caller emits
    // sigPrecacheDone() once it has released the lock).
    bool FinishPrecacheIfDone();
    template <typename T>
    static const T& GetObject(EResources id, T* SResourceInfo::*slot);

    static std::atomic<TResources*> fgResLoad;
    static SResourceInfo fgResourceInfo[kResourceCount];

    QRecursiveMutex* fMutex;
    QString fRootPath;
    QString fDefaultPath;
    QString fServerFolder;
    QString fClientID;
    QString fClientFolder;
    QString fSubClientFolder;
    QString fDivisionID;
    QStringList fDivisionFolders;
    QMap<QString, QList<QFileInfo>> fDirCache;
    QString fLanguage;
    THttpRequest* fRequest[kSlotCount] = {};
    QList<SRequest> fQueue;
    int fLastRequestNumber = 0;
    SRequest fCurrent[kSlotCount];
    QUrl fContentServerUrl;
    TWebAddress fProxyAddress;
    int fPrecacheState = 0;
    // Made whole aside, then published: a lookup never sees it half filled.
    std::atomic<const TNameMap*> fNameMap{nullptr};
    bool fInitialized = false;
    bool fContentServerSet = false;
    bool fCacheOnly = false;
    bool fSendingPrecache = false;
};
