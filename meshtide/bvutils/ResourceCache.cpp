// The resource cache: initialisation, the folder walk and its listing, the
// remembered digests, the request slots and their downloads, the getters.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/WebServices.h"
#include "meshtide/bvutils/ThreadLocks.h"

std::atomic<TResources*> TResources::fgResLoad{nullptr};

namespace {

using TLock = TMutexLocker;

const QString kRootFoundPath = QStringLiteral("RSC-ROOT");
const int kRequestDoneDelayMs = 2;

// A name or folder from the server may not lead out of the cache folder.
bool IsSafeRelativePath(const QString& path) {
    if (path.contains(QChar(0))) return false;
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString& part : path.split(separators))
        if (part == QLatin1String("..")) return false;
    return true;
}

QString ExtensionOf(const QString& contentType) {
    static const QMap<QString, QString> extensions = {
        {QStringLiteral("image/png"), QStringLiteral(".png")},
        {QStringLiteral("image/jpeg"), QStringLiteral(".jpg")},
        {QStringLiteral("image/pjpeg"), QStringLiteral(".jpg")},
        {QStringLiteral("image/gif"), QStringLiteral(".gif")},
        {QStringLiteral("image/bmp"), QStringLiteral(".bmp")},
        {QStringLiteral("image/x-ico"), QStringLiteral(".ico")},
        {QStringLiteral("image/x-icns"), QStringLiteral(".icns")},
        {QStringLiteral("application/x-qt-language-file"), QStringLiteral(".qm")},
        {QStringLiteral("application/zip"), QStringLiteral(".zip")},
        {QStringLiteral("application/x-zip-compressed"), QStringLiteral(".zip")},
        {QStringLiteral("application/x-7z-compressed"), QStringLiteral(".7z")},
    };
    return extensions.value(contentType);
}

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

bool IsTableRow(int id) { return id >= 0 && id < TResources::kResourceCount; }

// One shared empty object per kind, for every answer without a file.
template <typename T>
const T& Empty() {
    static const T empty;
    return empty;
}

template <typename T>
T* Load(const QString& path) {
    return new T(path);
}

}  // namespace

// ---- singleton and initialisation -------------------------------------------

TResources::TResources() : fMutex(new QRecursiveMutex) {
    for (SRequest& current : fCurrent) current.number = -1;
}

TResources::~TResources() {
    for (THttpRequest* request : fRequest)
        if (request) request->Shutdown();
    delete fMutex;
}

TResources* TResources::internalGetSingleton() {
    if (TResources* existing = fgResLoad.load()) return existing;
    auto* made = new TResources;
    TResources* expected = nullptr;
    if (fgResLoad.compare_exchange_strong(expected, made)) return made;
    delete made;
    return expected;
}

TResources* TResources::Existing() { return fgResLoad.load(); }

bool TResources::Initialize() { return internalGetSingleton()->InitializeFromSettings(); }

bool TResources::InitializeFromSettings() {
    TLock lock(fMutex);
    if (fInitialized) return false;
    const TSettings settings;
    fRootPath = TFileUtils::GetCachePath();
    // Each level counts only below the one above it.
    QString guid = settings.GetValue(TSettings::ksServerGuid).toString();
    QString clientID = settings.GetValue(TSettings::ksClientID).toString();
    QString divisionID = settings.GetValue(TSettings::ksDivisionID).toString();
    if (fRootPath.isEmpty()) guid.clear();
    if (guid.isEmpty()) clientID.clear();
    if (clientID.isEmpty()) divisionID.clear();
    if (fRootPath.isEmpty()) return false;

    fRootPath += QStringLiteral("Resources/");
    fDefaultPath = fRootPath;
    if (!guid.isEmpty()) fServerFolder = guid + QLatin1Char('/');
    fClientID = clientID;
    if (!clientID.isEmpty()) {
        const int dot = clientID.indexOf(QLatin1Char('.'));
        if (dot <= 0) {
            fClientFolder = clientID + QLatin1Char('/');
        } else {
            fClientFolder = clientID.left(dot) + QLatin1Char('/');
            const QString sub = clientID.mid(dot + 1);
            if (!sub.isEmpty()) fSubClientFolder = sub + QLatin1Char('/');
        }
    }
    fDivisionID = divisionID;
    for (const QString& part : divisionID.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        fDivisionFolders.append(part + QLatin1Char('/'));
    fLanguage = settings.GetValue(TSettings::ksLanguage).toString();

    PublishNameMap();
    BuildInMemoryDirCache();
    fInitialized = true;
    return true;
}

// ---- folders and listing ----------------------------------------------------

QStringList TResources::FolderWalk() const {
    TLock lock(fMutex);
    QStringList walk;
    if (fRootPath.isEmpty()) return walk;
    if (!fServerFolder.isEmpty()) {
        const QString server = fRootPath + fServerFolder;
        if (!fClientFolder.isEmpty()) {
            const QString client = server + fClientFolder;
            for (const QString& division : fDivisionFolders) walk.append(client + division);
            walk.append(client);
            if (!fSubClientFolder.isEmpty()) walk.append(server + fSubClientFolder);
        }
        walk.append(server);
    }
    walk.append(fRootPath);
    return walk;
}

void TResources::BuildInMemoryDirCache() {
    TLock lock(fMutex);
    fDirCache.clear();
    for (const QString& folder : FolderWalk()) {
        const QDir dir(folder);
        fDirCache.insert(folder, dir.exists() ? dir.entryInfoList({QStringLiteral("*")}, QDir::Files,
                                                                  QDir::Type)
                                              : QList<QFileInfo>());
    }
}

void TResources::AddToListing(const QString& path) {
    const auto folder = fDirCache.find(FolderOf(path));
    if (folder != fDirCache.end()) folder->prepend(QFileInfo(path));
}

bool TResources::FindResourceInCache(const QString& name, QFileInfo& found) const {
    TLock lock(fMutex);
    if (!fInitialized) return false;
    for (const QString& folder : FolderWalk()) {
        const auto listed = fDirCache.constFind(folder);
        if (listed == fDirCache.constEnd()) continue;
        for (const QFileInfo& file : *listed) {
            if (file.completeBaseName().compare(name, Qt::CaseInsensitive) != 0) continue;
            found = file;
            return true;
        }
    }
    return false;
}

QString TResources::GetNamedResourcePath(const QString& name) {
    const TResources* cache = Existing();
    QFileInfo found;
    if (!cache || !cache->FindResourceInCache(name, found)) return QString();
    return TFileUtils::IsFileReadable(found.absoluteFilePath()) ? found.absoluteFilePath()
                                                                 : QString();
}

QString TResources::GetResourcePath(EResources id) {
    if (!IsTableRow(id)) return QString();
    return GetNamedResourcePath(fgResourceInfo[id].name);
}

bool TResources::UseCachedResource(EResources id) {
    TResources* cache = Existing();
    if (!cache) return false;
    TLock lock(cache->fMutex);
    if (!cache->fInitialized || !IsTableRow(id)) return false;
    SResourceInfo& row = fgResourceInfo[id];
    if (!row.path.isEmpty()) return true;
    const QString local = GetNamedResourcePath(row.name);
    if (local.isEmpty()) return false;
    row.needsFetch = false;
    row.keepOldCopy = false;
    row.path = local;
    row.requestNumber = 0;
    return true;
}

// ---- digests ----------------------------------------------------------------

QString TResources::DigestKey(QString path) const {
    if (path.startsWith(fRootPath, Qt::CaseInsensitive)) path.remove(0, fRootPath.size());
    path.replace(QLatin1Char('/'), QLatin1Char('|'));
    path.replace(QLatin1Char(':'), QLatin1Char('-'));
    return path;
}

QString TResources::GetResourceMD5(const QString& path) const {
    const QString key = DigestKey(path);
    TSettings settings;
    settings.BeginGroup(TSettings::ksResources);
    const QString stored = settings.GetValue(key).toString();
    if (!stored.isEmpty()) return stored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) return QString();
    const QString digest = QString::fromLatin1(hash.result().toHex());
    settings.SetValue(key, digest);
    return digest;
}

void TResources::RemoveResourceMD5(QString path) const {
    TSettings settings;
    settings.BeginGroup(TSettings::ksResources);
    settings.RemoveValue(DigestKey(path));
}

// ---- content server and requests --------------------------------------------

bool TResources::SetContentServer(const QUrl& url, const TWebAddress& proxy, bool cacheOnly) {
    TResources* cache = Existing();
    if (!cache) return false;
    TLock lock(cache->fMutex);
    if (!cache->fInitialized || cache->fContentServerSet || url.isEmpty() ||
        cache->fServerFolder.isEmpty())
        return false;
    if (!cache->InstallSlots(proxy)) return false;
    cache->fContentServerUrl = url;
    cache->fProxyAddress = proxy;
    cache->fCacheOnly = cacheOnly;
    // A second server would add four more slots beside these.
    cache->fContentServerSet = true;
    connect(cache, SIGNAL(sigRequest()), cache, SLOT(OnNewRequest()), Qt::AutoConnection);
    return true;
}

bool TResources::InstallSlots(const TWebAddress& proxy) {
    static const char* const kCompletions[kSlotCount] = {
        SLOT(OnRequest0Complete(bool)), SLOT(OnRequest1Complete(bool)),
        SLOT(OnRequest2Complete(bool)), SLOT(OnRequest3Complete(bool))};
    int made = 0;
    for (; made < kSlotCount; ++made) {
        auto* request = new THttpRequest(this);
        if (!request->Initialize(proxy)) {
            request->deleteLater();
            break;
        }
        fRequest[made] = request;
        connect(request, SIGNAL(sigDone(bool)), this, kCompletions[made]);
    }
    return made > 0;
}

int TResources::RequestResource(EResources id) {
    TResources* cache = Existing();
    if (!cache || !IsTableRow(id)) return -1;
    return cache->RequestResource(fgResourceInfo[id].name, {});
}

int TResources::RequestNamedResource(const QString& name) {
    TResources* cache = Existing();
    return cache ? cache->RequestResource(name, {}) : -1;
}

int TResources::RequestResource(const QString& name,
                                const QList<QPair<QString, QString>>& queryItems) {
    TLock lock(fMutex);
    if (!fInitialized) return -1;
    const EResources id = GetResourceFromName(name);
    const bool tableRow = IsTableRow(id);
    if (tableRow && fgResourceInfo[id].requestNumber != -1) return fgResourceInfo[id].requestNumber;
    const QString local = GetNamedResourcePath(name);

    if (!fContentServerUrl.isEmpty() &&
        (!fCacheOnly || !tableRow || !fgResourceInfo[id].needsFetch)) {
        SRequest request;
        request.number = ++fLastRequestNumber;
        request.resource = id;
        request.name = name;
        request.queryItems = queryItems;
        fQueue.append(request);
        if (tableRow) fgResourceInfo[id].requestNumber = request.number;
        for (const SRequest& current : fCurrent)
            if (current.number == -1) {
                emit sigRequest();
                break;
            }
        return request.number;
    }

    if (!tableRow) {
        emit sigNamedResource(fLastRequestNumber, !local.isEmpty(), name);
        return -1;
    }
    SResourceInfo& row = fgResourceInfo[id];
    row.path = local;
    row.requestNumber = ++fLastRequestNumber;
    emit sigResource(row.requestNumber, !local.isEmpty(), id);
    return -1;
}

bool TResources::AreRequestsPending() const {
    TLock lock(fMutex);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (fRequest[slot] && fCurrent[slot].number != -1) return true;
    return false;
}

int TResources::FreeSlot() const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slot 0 fetches the resource list meanwhile.
        if (slot == 0 && fPrecacheState == 1) continue;
        if (fRequest[slot] && fCurrent[slot].number == -1) return slot;
    }
    return -1;
}

QUrl TResources::FileServiceUrl(const QList<QPair<QString, QString>>& replacedQuery) const {
    QUrl url = fContentServerUrl;
    url.setPath(GetConfServerPath(QString(), ksFileSvc_ServiceName, ksFileSvc_GetFile),
                QUrl::DecodedMode);
    QUrlQuery query(fContentServerUrl);
    if (!replacedQuery.isEmpty()) query.setQueryItems(replacedQuery);
    url.setQuery(query);
    return url;
}

void TResources::OnNewRequest() {
    bool more = false;
    bool finished = false;
    {
        TLock lock(fMutex);
        const int slot = FreeSlot();
        if (slot < 0 || fQueue.isEmpty()) return;
        fCurrent[slot] = fQueue.takeFirst();
        if (StartRequest(slot)) return;
        const SRequest failed = fCurrent[slot];
        QFile::remove(failed.tempFile);
        fCurrent[slot].number = -1;
        ReportRequest(failed, false);
        more = !fQueue.isEmpty();
        if (!more) finished = FinishPrecacheIfDone();
    }
    if (more) emit sigRequest();
    if (finished) emit sigPrecacheDone();
}

bool TResources::StartRequest(int slot) {
    SRequest& request = fCurrent[slot];
    // Nothing is written for a name that would place a file elsewhere.
    if (!IsSafeRelativePath(request.name)) return false;
    request.tempFile = fRootPath + fServerFolder + QLatin1Char('_') + request.name +
                       QStringLiteral(".tmp");

    QFileInfo copy;
    if (IsTableRow(request.resource) && !fgResourceInfo[request.resource].keepOldCopy &&
        FindResourceInCache(request.name, copy)) {
        QFile::remove(copy.absoluteFilePath());
        RemoveResourceMD5(copy.absoluteFilePath());
    }

    QUrl url = FileServiceUrl(request.queryItems);
    QUrlQuery query(url);
    query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Resource);
    query.addQueryItem(ksFileSvc_File_Name, request.name);
    if (!fClientID.isEmpty()) query.addQueryItem(ksFileSvc_ClientID, fClientID);
    if (!fDivisionID.isEmpty()) query.addQueryItem(ksFileSvc_DivisionID, fDivisionID);
    url.setQuery(query);

    // The temporary file's folder is the server folder.
    TFileUtils::MakeSureDirectoryExists(request.tempFile);
    THttpRequest* http = fRequest[slot];
    return http->SetUrl(url, THttpRequest::eGet) && http->SubmitRequest(request.tempFile);
}

void TResources::ReportRequest(const SRequest& request, bool success) {
    if (IsTableRow(request.resource))
        emit sigResource(request.number, success, request.resource);
    else
        emit sigNamedResource(request.number, success, request.name);
}

// ---- completion -------------------------------------------------------------

void TResources::OnRequest0Complete(bool error) {
    bool list = false;
    {
        TLock lock(fMutex);
        list = fPrecacheState == 1;
    }
    if (!list) {
        OnRequestComplete(0, error);
        return;
    }
    THttpRequest* http = fRequest[0];
    const QHttpResponseHeader header = http->GetResponseHeaders();
    if (!error && header.isValid() && header.statusCode() == 200)
        ProcessResourceList(http->GetResponseData());
    QTimer::singleShot(kRequestDoneDelayMs, this, SLOT(onRscListTimer()));
}

void TResources::OnRequest1Complete(bool error) { OnRequestComplete(1, error); }
void TResources::OnRequest2Complete(bool error) { OnRequestComplete(2, error); }
void TResources::OnRequest3Complete(bool error) { OnRequestComplete(3, error); }

void TResources::OnRequestComplete(int slot, bool error) {
    {
        TLock lock(fMutex);
        if (slot >= 0 && slot < kSlotCount && fCurrent[slot].number != -1) {
            const SRequest request = fCurrent[slot];
            bool failed = error;
            if (!failed) {
                const QHttpResponseHeader header = fRequest[slot]->GetResponseHeaders();
                if (!header.isValid()) {
                    failed = true;
                } else if (header.statusCode() == 304) {
                    QFile::remove(request.tempFile);
                    QFileInfo copy;
                    if (IsTableRow(request.resource) && FindResourceInCache(request.name, copy))
                        fgResourceInfo[request.resource].path = copy.absoluteFilePath();
                } else if (header.statusCode() == 200) {
                    failed = !StoreDownload(slot);
                } else {
                    qDebug("Unable to locate : %s", qPrintable(request.name));
                    failed = true;
                }
            }
            if (failed) QFile::remove(request.tempFile);
            fCurrent[slot].number = -1;
            ReportRequest(request, !failed);
        }
    }
    QTimer::singleShot(kRequestDoneDelayMs, this, SLOT(onRequestDoneTimer()));
}

bool TResources::StoreDownload(int slot) {
    const SRequest& request = fCurrent[slot];
    const QHttpResponseHeader header = fRequest[slot]->GetResponseHeaders();
    QString found = QUrl::fromPercentEncoding(
        header.value(ksFileSvc_Resource_XHeader_Found_Path).toLatin1());
    if (found.isEmpty()) {
        found = fClientFolder;
        if (!fDivisionFolders.isEmpty()) found += fDivisionFolders.first();
    } else if (found == kRootFoundPath) {
        found.clear();
    }
    if (!IsSafeRelativePath(found)) return false;

    const QString destination = fRootPath + fServerFolder + found + request.name +
                                ExtensionOf(header.contentType());
    if (!TFileUtils::MakeSureDirectoryExists(destination)) return false;
    QFile::remove(destination);
    if (!QFile::rename(request.tempFile, destination)) return false;
    RemoveResourceMD5(destination);
    GetResourceMD5(destination);
    AddToListing(destination);
    if (IsTableRow(request.resource)) fgResourceInfo[request.resource].path = destination;
    return true;
}

void TResources::onRequestDoneTimer() {
    bool more = false;
    bool finished = false;
    {
        TLock lock(fMutex);
        more = !fQueue.isEmpty();
        if (!more) finished = FinishPrecacheIfDone();
    }
    if (more) emit sigRequest();
    if (finished) emit sigPrecacheDone();
}

// ---- getters ----------------------------------------------------------------

template <typename T>
const T& TResources::GetObject(EResources id, T* SResourceInfo::*slot) {
    TResources* cache = Existing();
    if (!cache || !IsTableRow(id)) return Empty<T>();
    TLock lock(cache->fMutex);
    if (!cache->fInitialized) return Empty<T>();
    SResourceInfo& row = fgResourceInfo[id];
    if (T* made = row.*slot) return *made;
    if (row.path.isEmpty() && row.requestNumber == -1) RequestResource(id);
    if (row.path.isEmpty()) return Empty<T>();
    row.*slot = Load<T>(row.path);
    return *(row.*slot);
}

const QIcon& TResources::GetIcon(EResources id) { return GetObject(id, &SResourceInfo::icon); }

const QPixmap& TResources::GetPixmap(EResources id) {
    return GetObject(id, &SResourceInfo::pixmap);
}

const QImage& TResources::GetImage(EResources id) { return GetObject(id, &SResourceInfo::image); }
