#include "meshtide/bvsession/SessionPictureCache.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/WebServices.h"
#include "meshtide/bvutils/idcode.h"
#include "meshtide/bvutils/qhttp.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const TTiming::TInterval kTriggerDownload("TSessionPictureCache/TriggerDownload", 10);

// An outside text as one name inside the pictures folder: without path
// separators, and never "." or ".." (empty then).
QString SingleName(QString text) {
    text.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    return text == QLatin1String(".") || text == QLatin1String("..") ? QString() : text;
}

}  // namespace

TSessionPictureCache::TSessionPictureCache(TSessionMgr* manager)
    : QObject(manager), fSessionMgr(manager), fLock(new QMutex), fTriggerTimer(new QTimer(this)) {
    fTriggerTimer->setSingleShot(true);
    fTriggerTimer->setInterval(kTriggerDownload.Interval());
    connect(fTriggerTimer, &QTimer::timeout, this, &TSessionPictureCache::OnTriggerDownloadTimer);
    // Downloads that waited while the servers were found again go on.
    connect(manager, &TSessionMgr::sigServersFound, this, [this](bool found) {
        if (found) TriggerDownload();
    });
}

TSessionPictureCache::~TSessionPictureCache() { delete fLock; }

QString TSessionPictureCache::LocalPath(const QString& key) const {
    const QString name = SingleName(key);
    if (name.isEmpty()) return QString();
    const QString guid = SingleName(TSettings().GetValue(TSettings::ksServerGuid).toString());
    return TFileUtils::GetCachePath() + QStringLiteral("Pictures/") + (guid.isEmpty() ? QString() : guid + '/') +
           name;
}

TSessionPicture TSessionPictureCache::At(QString key) {
    TMutexLocker lock(fLock);
    const auto known = fPictures.constFind(key);
    if (known != fPictures.constEnd()) return *known;
    if (fSessionMgr->fContentServerURL.get().isEmpty() || fRequestedKeys.contains(key)) return TSessionPicture();
    fRequestedKeys.insert(key);
    const QString path = LocalPath(key);
    if (path.isEmpty() || !TFileUtils::MakeSureDirectoryExists(path)) return TSessionPicture();
    if (TFileUtils::IsFileReadable(path)) Receive(path, lock);
    fPendingDownloads.append(path);
    TriggerDownload();
    return fPictures.value(key);
}

void TSessionPictureCache::TriggerDownload() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TSessionPictureCache::TriggerDownload, Qt::QueuedConnection);
        return;
    }
    if (!fTriggerTimer->isActive()) fTriggerTimer->start();
}

QUrl TSessionPictureCache::DownloadUrl(const QString& path) const {
    const QString fileName = QFileInfo(path).fileName();
    const QString prefix = fSessionMgr->GetConfig().fContentServer.isEmpty() ? fSessionMgr->fLogin->SessionPrefix()
                                                                              : QString();
    QUrl url = fSessionMgr->fContentServerURL;
    url.setPath(GetConfServerPath(prefix, ksFileSvc_ServiceName, ksFileSvc_GetFile));
    QUrlQuery query;
    bool number = false;
    const quint64 id = fileName.toULongLong(&number, 10);
    if (number && id != 0) {
        query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Picture);
        query.addQueryItem(ksFileSvc_File_ID, EncodeID(id));
    } else {
        query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Resource);
        query.addQueryItem(ksFileSvc_File_Name, fileName);
    }
    query.addQueryItem(ksFileSvc_File_Leaf, QStringLiteral("Y"));
    url.setQuery(query);
    return url;
}

void TSessionPictureCache::OnTriggerDownloadTimer() {
    TMutexLocker lock(fLock);
    if (fBusy || fPendingDownloads.isEmpty()) return;
    // While the servers are found again there is no address to ask: the
    // download waits for them instead of failing.
    if (fSessionMgr->fContentServerURL.get().isEmpty()) return;
    if (!fRequest) {
        fRequest = new THttpRequest(this);
        if (!fRequest->Initialize(fSessionMgr->fContentServerAddress)) {
            fRequest->deleteLater();
            fRequest = nullptr;
            return;
        }
        // Queued: an answer given at once must not find the lock held.
        connect(fRequest, &THttpRequest::sigDone, this, &TSessionPictureCache::OnRequestDone, Qt::QueuedConnection);
    }
    const QString path = fPendingDownloads.first();
    fBusy = true;
    if (fRequest->SetUrl(DownloadUrl(path), THttpRequest::eGet) && fRequest->SubmitRequest(path)) return;
    DropFirstPending(true);
    fBusy = false;
    TriggerDownload();
}

void TSessionPictureCache::DropFirstPending(bool deleteFile) {
    if (fPendingDownloads.isEmpty()) return;
    const QString path = fPendingDownloads.takeFirst();
    if (deleteFile) QFile::remove(path);
}

void TSessionPictureCache::OnRequestDone(bool error) {
    TMutexLocker lock(fLock);
    bool failed = error;
    if (!error && fRequest) {
        const QHttpResponseHeader headers = fRequest->GetResponseHeaders();
        if (!headers.isValid()) {
            // Tried again, not a failure.
            fBusy = false;
            TriggerDownload();
            return;
        }
        if (headers.statusCode() == 200 && !fPendingDownloads.isEmpty())
            Receive(fPendingDownloads.takeFirst(), lock);
        else if (headers.statusCode() == 304)
            DropFirstPending(false);
        else
            failed = true;
    }
    if (failed) DropFirstPending(true);
    fBusy = false;
    TriggerDownload();
}

void TSessionPictureCache::HandlePictureReceived(QString path) {
    TMutexLocker lock(fLock);
    Receive(path, lock);
}

void TSessionPictureCache::Receive(const QString& path, TMutexLocker& lock) {
    const TSessionPicture picture(path);
    if (!picture.IsValid()) return;
    const QString fileName = picture.GetFileName();
    fPictures.insert(fileName, picture);
    if (QThread::currentThread() == thread()) {
        Announce(fileName, lock);
        return;
    }
    // The roster is the manager thread's.
    QMetaObject::invokeMethod(
        this,
        [this, fileName] {
            TMutexLocker relocked(fLock);
            Announce(fileName, relocked);
        },
        Qt::QueuedConnection);
}

void TSessionPictureCache::Announce(const QString& fileName, TMutexLocker& lock) {
    QList<TSessionUser> users;
    fSessionMgr->fGroupMgr->At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
    for (const TSessionUser& user : users) {
        if (user.GetDatabaseID() <= 0 || QString::number(user.GetDatabaseID()) != fileName) continue;
        lock.unlock();
        emit sigPicture(user);
        lock.relock();
    }
}
