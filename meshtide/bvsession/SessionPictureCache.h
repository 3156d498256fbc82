#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include "meshtide/bvsession/SessionPicture.h"
#include "meshtide/bvsession/SessionUser.h"

class QMutex;
class QTimer;
class QUrl;
class THttpRequest;
class TMutexLocker;
class TSessionMgr;

// Participants' custom pictures: fetched from the content server one at a
// time, in queue order, and kept in memory by file name (the database id in
// decimal) and in the local cache's "Pictures/" folder.
class TSessionPictureCache : public QObject {
    Q_OBJECT

public:
    explicit TSessionPictureCache(TSessionMgr* manager);
    ~TSessionPictureCache() override;

    // The picture for a key, possibly invalid; queues its download once in
    // the cache's life. Safe from any thread: off the cache's thread the
    // timer start and the announcement run queued on the cache's thread.
    TSessionPicture At(QString key);
    // Loads a downloaded or cached file and announces it.
    void HandlePictureReceived(QString path);
    void TriggerDownload();

signals:
    void sigPicture(TSessionUser user);

private slots:
    void OnRequestDone(bool error);
    void OnTriggerDownloadTimer();

private:
    // The local file of a key; empty when the key cannot be a single name.
    QString LocalPath(const QString& key) const;
    QUrl DownloadUrl(const QString& path) const;
    // Stores a readable picture file; the announcement runs on the cache's
    // thread. The lock is held.
    void Receive(const QString& path, TMutexLocker& lock);
    // sigPicture for every participant with that database id, the lock
    // released around each emission; on the cache's thread, the lock held.
    void Announce(const QString& fileName, TMutexLocker& lock);
    void DropFirstPending(bool deleteFile);

    TSessionMgr* fSessionMgr;
    QMap<QString, TSessionPicture> fPictures;
    QMutex* fLock;
    QSet<QString> fRequestedKeys;
    QList<QString> fPendingDownloads;
    THttpRequest* fRequest = nullptr;
    QTimer* fTriggerTimer;
    bool fBusy = false;
};
