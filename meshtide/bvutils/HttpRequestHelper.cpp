#include "meshtide/bvutils/HttpRequestHelper.h"

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpLogMasking.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/HttpTrace.h"
#include "meshtide/bvutils/WebServices.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <utime.h>

namespace {

const char* const kSource = "meshtide/bvutils/HttpRequestHelper";

const QString& cacheAvoidanceKey() {
    static const QString key = QStringLiteral("pCa");
    return key;
}

}  // namespace

VHttpRequestHelper::VHttpRequestHelper(THttpRequest* owner, QObject* parent)
    : QObject(parent), fRefCount(1), fOwner(owner) {}

VHttpRequestHelper::~VHttpRequestHelper() = default;

bool VHttpRequestHelper::Initialize(const TWebAddress& proxy) {
    fProxy = proxy;
    fHeaders.clear();
    fProxyCacheAvoidance = THttpRequest::fgEnablePCA;
    fNotifications = true;
    return true;
}

QString VHttpRequestHelper::MakeCacheAvoidanceValue() {
    const QByteArray digest = QCryptographicHash::hash(QUuid::createUuid().toString().toLatin1(),
                                                       QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toBase64().left(22));
}

bool VHttpRequestHelper::SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type) {
    if (!url.isValid() || url.isEmpty() || url.isRelative()) return false;
    const QString scheme = url.scheme();
    const bool https = scheme == ksScheme_Https && gHttpRequestManager.CheckLibType(15);
    if (scheme != ksScheme_Http && !https) return false;
    if (IsBusy()) return false;

    fUrl = url;
    fRequestType = type;
    if (fProxyCacheAvoidance && !fProxy.IsEmpty() &&
        (url.path(QUrl::FullyDecoded).startsWith(ksConfServerBasePath) || url.hasQuery())) {
        // Appended to the query as it stands, so its own items keep their encoding.
        QString query = fUrl.query(QUrl::FullyEncoded);
        if (!query.isEmpty()) query += QLatin1Char('&');
        fUrl.setQuery(query + cacheAvoidanceKey() + QLatin1Char('=') + MakeCacheAvoidanceValue(),
                      QUrl::TolerantMode);
    }
    ResetRequestData();
    fHeaders.clear();
    return true;
}

void VHttpRequestHelper::SetHeader(const QString& name, const QString& value) {
    HTTP_DEBUG() << "VHttpRequestHelper::SetHeader(" << name << "," << HttpLogMasking::HeaderValue(name, value)
                 << ")";
    if (name.isEmpty() || value.isEmpty()) return;
    RemoveHeader(name);
    fHeaders.append(HeaderField(name, value));
}

void VHttpRequestHelper::AppendHeader(const QString& name, const QString& value, QChar separator) {
    HTTP_DEBUG() << "VHttpRequestHelper::AppendHeader(" << name << ","
                 << HttpLogMasking::HeaderValue(name, value) << "," << separator << ")";
    if (name.isEmpty() || value.isEmpty()) return;
    for (HeaderField& field : fHeaders) {
        if (field.first.compare(name, Qt::CaseInsensitive) != 0) continue;
        field.second += separator + QLatin1Char(' ') + value;
        return;
    }
    fHeaders.append(HeaderField(name, value));
}

void VHttpRequestHelper::RemoveHeader(const QString& name) {
    for (int i = fHeaders.size() - 1; i >= 0; --i)
        if (fHeaders.at(i).first.compare(name, Qt::CaseInsensitive) == 0) fHeaders.removeAt(i);
}

void VHttpRequestHelper::SetAuthParams(const QString&, const QString&, bool) {}

void VHttpRequestHelper::AddRef() { fRefCount.ref(); }

void VHttpRequestHelper::Release() {
    if (!fRefCount.deref()) deleteLater();
}

void VHttpRequestHelper::StopNotifications() { fNotifications = false; }

void VHttpRequestHelper::StampResponseFile(const QDateTime& time) {
    if (!time.isValid() || fResponseFileName.isEmpty()) return;
    const QByteArray path = QFile::encodeName(QFileInfo(fResponseFileName).absoluteFilePath());
    utimbuf times{};
    times.actime = time_t(QDateTime::currentSecsSinceEpoch());
    times.modtime = time_t(time.toSecsSinceEpoch());
    ::utime(path.constData(), &times);
}

void VHttpRequestHelper::ResetRequestData() {
    fRequestDataFile.close();
    fRequestDataFile.setFileName(QString());
    fRequestData.clear();
}

bool VHttpRequestHelper::AddRequestDataFromFile(const QString& path) {
    fRequestDataFile.close();
    fRequestDataFile.setFileName(path);
    return fRequestDataFile.open(QIODevice::ReadOnly);
}

bool VHttpRequestHelper::ReadRequestDataFromFile(const QString& path) {
    fRequestData.clear();
    return AddRequestDataFromFile(path);
}

void VHttpRequestHelper::AddRequestData(const QByteArray& data) { fRequestData += data; }

void VHttpRequestHelper::SetRequestData(const QByteArray& data) {
    fRequestDataFile.close();
    fRequestDataFile.setFileName(QString());
    fRequestData = data;
}

bool VHttpRequestHelper::PrepareResponseFile(const QString& responseFile,
                                             QString& ifModifiedSince) {
    ifModifiedSince.clear();
    fResponseFile.close();
    fResponseFileName.clear();
    if (responseFile.isEmpty()) return true;
    fResponseFileName = responseFile;
    QString downloadFile = responseFile;
    const QFileInfo existing(responseFile);
    if (existing.exists()) {
        if (!existing.isWritable()) return false;
        const QDateTime modified = existing.lastModified();
        if (modified.isValid()) {
            ifModifiedSince = THttpRequest::FormatHttpDate(modified);
            downloadFile += QStringLiteral(".tmp");
        }
    } else if (!TFileUtils::MakeSureDirectoryExists(responseFile)) {
        return false;
    }
    fResponseFile.setFileName(downloadFile);
    return fResponseFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool VHttpRequestHelper::CompleteResponseFile(bool failed, int status,
                                              const QString& lastModified) {
    const QString downloadFile = fResponseFile.fileName();
    fResponseFile.close();
    if (failed) {
        // No partial body stays; a file fetched through ".tmp" stays as it was.
        QFile::remove(downloadFile);
        return false;
    }
    bool placed = true;
    if (downloadFile == fResponseFileName && status >= 400) {
        // An error page is no copy of the resource (the network back-end
        // never gets here: such a status is a failed request there).
        QFile::remove(downloadFile);
        return true;
    }
    if (downloadFile != fResponseFileName) {
        if (status != 200) {
            QFile::remove(downloadFile);
        } else {
            QFile::remove(fResponseFileName);
            if (QFile::rename(downloadFile, fResponseFileName)) {
                // A file the rename put in place keeps its own time.
                fResponseFileName.clear();
            } else {
                placed = QFile::copy(downloadFile, fResponseFileName);
                QFile::remove(downloadFile);
            }
        }
    }
    if (!placed) return false;
    QDateTime stamp;
    if (!lastModified.isEmpty() && THttpRequest::ParseHttpDate(lastModified, stamp)) {
        StampResponseFile(stamp);
    }
    return true;
}
