// The resource list and the precache: the whole table checked against the
// server's list once per process, then what is missing fetched.

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRecursiveMutex>
#include <QUrlQuery>

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/WebServices.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

using TLock = TMutexLocker;

enum EPrecacheState { eIdle = 0, eListPending = 1, eRequestsSent = 2, eDone = 3 };

}  // namespace

// One usable line of the list.
struct TResources::SServerResourceInfo {
    QString fileName;
    QString folder1;
    QString folder2;
    QString md5;
    QDateTime date;
};

namespace {

// The fields of one line; false when it names nothing usable.
bool ReadLine(const QByteArray& line, TResources::SServerResourceInfo& info) {
    QString path;
    for (const QByteArray& field : line.split('&')) {
        const QList<QByteArray> parts = field.split('=');
        if (parts.size() != 2) continue;
        const QByteArray& value = parts.at(1);
        if (parts.at(0) == "n") {
            path = QUrl::fromPercentEncoding(value);
        } else if (parts.at(0) == "d") {
            const int nul = value.indexOf('\0');
            QDateTime date;
            if (THttpRequest::ParseHttpDate(QString::fromLatin1(nul < 0 ? value : value.left(nul)),
                                            date))
                info.date = date;
        } else if (parts.at(0) == "h") {
            info.md5 = QString::fromLatin1(value);
        }
    }
    if (path.isEmpty() || (!info.date.isValid() && info.md5.isEmpty())) return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    info.fileName = parts.last();
    if (parts.size() > 1) info.folder1 = parts.at(0);
    if (parts.size() > 2) info.folder2 = parts.at(1);
    return true;
}

}  // namespace

void TResources::ProcessResourceList(const QByteArray& list) {
    TLock lock(fMutex);
    QHash<int, SServerResourceInfo> entries;
    // Only a line feed ends a line; a carriage return stays in the last field.
    for (const QByteArray& line : list.split('\n')) {
        SServerResourceInfo info;
        if (!ReadLine(line, info)) continue;
        const int dot = info.fileName.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0) continue;
        const EResources row = GetResourceFromName(info.fileName.left(dot));
        if (row == eResNone || !fgResourceInfo[row].needsFetch || entries.contains(row)) continue;
        entries.insert(row, info);
    }
    for (int row = 0; row < kResourceCount; ++row) {
        const auto entry = entries.constFind(row);
        CheckRow(row, entry == entries.constEnd() ? nullptr : &entry.value());
    }
}

void TResources::DeleteCopy(const QString& folder, int index) {
    QList<QFileInfo>& files = fDirCache[folder];
    const QString path = folder + files.at(index).fileName();
    QFile::remove(path);
    RemoveResourceMD5(path);
    files.removeAt(index);
}

void TResources::CheckRow(int row, const SServerResourceInfo* entry) {
    SResourceInfo& info = fgResourceInfo[row];
    const QString& name = info.name;
    QString expected = fRootPath + fServerFolder;
    if (entry && !entry->folder1.isEmpty()) {
        expected += entry->folder1 + QLatin1Char('/');
        if (!entry->folder2.isEmpty()) expected += entry->folder2 + QLatin1Char('/');
    }

    // The copy in the server's folder is current; one further up may stand in;
    // every other copy up to the server's folder is misplaced.
    QString current;
    QString fallback;
    bool passed = false;
    for (const QString& folder : FolderWalk()) {
        if (fDirCache.contains(folder)) {
            QList<QFileInfo>& files = fDirCache[folder];
            for (int i = 0; i < files.size();) {
                const QFileInfo& file = files.at(i);
                if (file.completeBaseName() != name) {
                    ++i;
                    continue;
                }
                const bool listedName = entry && file.fileName() == entry->fileName;
                if (passed) {
                    if (listedName) {
                        fallback = folder + file.fileName();
                        break;
                    }
                    ++i;
                } else if (folder == expected && listedName) {
                    current = fallback = folder + file.fileName();
                    ++i;
                } else {
                    DeleteCopy(folder, i);
                }
            }
        }
        if (folder == expected) passed = true;
        if (folder == fRootPath) break;
        if (!fallback.isEmpty() && TFileUtils::IsFileReadable(fallback)) break;
    }

    if (!current.isEmpty() && TFileUtils::IsFileReadable(current)) {
        fallback.clear();
        bool confirmed;
        if (!entry->md5.isEmpty()) {
            confirmed = GetResourceMD5(current).compare(entry->md5, Qt::CaseInsensitive) == 0;
        } else {
            const QDateTime modified = QDateTime::fromSecsSinceEpoch(
                QFileInfo(current).lastModified().toSecsSinceEpoch(), Qt::UTC);
            confirmed = modified >= entry->date;
        }
        // A stale copy goes before its download starts.
        info.keepOldCopy = false;
        if (confirmed) ConfirmCopy(row, current);
    }

    if (!entry) {
        info.needsFetch = false;
        info.requestNumber = 0;
        if (info.path.isEmpty()) {
            for (const QFileInfo& file : fDirCache.value(fRootPath)) {
                if (file.completeBaseName() != name) continue;
                info.path = fRootPath + file.fileName();
                break;
            }
        }
        return;
    }
    if (!fallback.isEmpty() && TFileUtils::IsFileReadable(fallback) && !entry->md5.isEmpty() &&
        GetResourceMD5(fallback).compare(entry->md5, Qt::CaseInsensitive) == 0)
        ConfirmCopy(row, fallback);
}

void TResources::ConfirmCopy(int row, const QString& path) {
    SResourceInfo& info = fgResourceInfo[row];
    info.needsFetch = false;
    info.keepOldCopy = false;
    info.requestNumber = 0;
    info.path = path;
    emit sigResource(0, true, static_cast<EResources>(row));
}

// ---- precache ---------------------------------------------------------------

bool TResources::RequestPrecache() {
    TResources* cache = Existing();
    if (!cache) return true;
    TLock lock(cache->fMutex);
    if (!cache->fInitialized || cache->fPrecacheState != eIdle) return true;
    if (cache->fContentServerUrl.isEmpty() || cache->fCacheOnly) {
        cache->SendPrecacheRequests();
        return true;
    }
    cache->fPrecacheState = eListPending;
    QUrl url = cache->FileServiceUrl({});
    QUrlQuery query(url);
    query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_ResourceList);
    if (!cache->fClientID.isEmpty()) query.addQueryItem(ksFileSvc_ClientID, cache->fClientID);
    if (!cache->fDivisionID.isEmpty())
        query.addQueryItem(ksFileSvc_DivisionID, cache->fDivisionID);
    url.setQuery(query);
    THttpRequest* http = cache->fRequest[0];
    if (!http || !http->SetUrl(url, THttpRequest::eGet) || !http->SubmitRequest(QString()))
        cache->SendPrecacheRequests();
    return true;
}

void TResources::onRscListTimer() {
    TLock lock(fMutex);
    if (fPrecacheState == eListPending) SendPrecacheRequests();
}

void TResources::SendPrecacheRequests() {
    bool finished = false;
    {
        TLock lock(fMutex);
        fPrecacheState = eRequestsSent;
        fSendingPrecache = true;
        if (!fLanguage.isEmpty()) RequestNamedResource(fLanguage);
        for (int row = 0; row < kResourceCount; ++row)
            if (fgResourceInfo[row].needsFetch) RequestResource(static_cast<EResources>(row));
        fSendingPrecache = false;
        if (fQueue.isEmpty()) finished = FinishPrecacheIfDone();
    }
    if (finished) emit sigPrecacheDone();
}

bool TResources::FinishPrecacheIfDone() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (fCurrent[slot].number != -1) return false;
    if (fPrecacheState != eRequestsSent || fSendingPrecache) return false;
    fPrecacheState = eDone;
    BuildInMemoryDirCache();
    return true;
}
