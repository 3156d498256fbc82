#include "meshtide/bvsession/SessionInfo.h"

#include <QUrl>
#include <QUrlQuery>

#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/WebAddress.h"
#include "meshtide/bvutils/WebServices.h"

namespace {

const TTiming::TInterval kResourceWait("TSessionInfo/ResourceWait", 30000);
const QString kImageType = QStringLiteral("image/");

}  // namespace

TSessionInfo* TSessionInfo::fgSessionInfo = nullptr;

TSessionInfo::TSessionInfo()
    : fSharingMgr(new TSharingMgr(this)), fConfig(new TSessionConfig(this)) {
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, &TSessionInfo::onDownloadTimeout);
}

TSessionInfo::~TSessionInfo() = default;

TSessionInfo* TSessionInfo::processWide() {
    if (!fgSessionInfo) fgSessionInfo = new TSessionInfo;
    return fgSessionInfo;
}

bool TSessionInfo::configInitialize(QByteArray& description, QString& error) {
    return fConfig->Initialize(description, error);
}

void TSessionInfo::ensureRequest() {
    if (fRequest) return;
    fRequest = new THttpRequest(this);
    fRequest->Initialize(proxyAddress());
    connect(fRequest, &THttpRequest::sigDone, this, &TSessionInfo::onDownloadDone);
}

TWebAddress TSessionInfo::proxyAddress() {
    TSettings vavIduzir(TSettings::ksCurrentVersion, TSettings::ksProduct_VavIduzir, TSettings::ksCompany);
    return TWebAddress(vavIduzir.GetValue(TSettings::ksProxyAddr, QString()).toString(), 0);
}

// Always from the process-wide model's description, whichever model asks.
QUrl TSessionInfo::fileServiceUrl() {
    const TSessionConfig* description = processWide()->fConfig;
    TWebAddress server(description->fPvrUploadServer, 0);
    if (server.IsEmpty())
        server = description->fRequireSecurity ? description->fSecureServer : description->fHttpServer;
    unsigned short port = 0;
    QUrl url;
    url.setHost(server.GetAddress(port));
    if (port != 0) {
        url.setPort(port);
        url.setScheme(port == 443 ? ksScheme_Https : ksScheme_Http);
    } else {
        url.setScheme(description->fRequireSecurity ? ksScheme_Https : ksScheme_Http);
    }
    url.setPath(GetConfServerPath(QString(), ksFileSvc_ServiceName, ksFileSvc_GetFile));
    return url;
}

QUrl TSessionInfo::resourceUrl(const QString& name) const {
    const TSessionConfig* description = processWide()->fConfig;
    QUrl url = fileServiceUrl();
    QUrlQuery query;
    query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Resource);
    query.addQueryItem(ksFileSvc_File_Name, name);
    if (!description->fCID.isEmpty()) query.addQueryItem(ksFileSvc_ClientID, description->fCID);
    if (!description->fDID.isEmpty()) query.addQueryItem(ksFileSvc_DivisionID, description->fDID);
    url.setQuery(query);
    return url;
}

QImage TSessionInfo::getResource(QString name) {
    ensureRequest();
    const QUrl url = resourceUrl(name);
    int code = 1;
    // A second call while one waits cannot wait.
    if (!fEventLoop.isRunning()) {
        fRequest->SetUrl(url, THttpRequest::eGet);
        fRequest->SubmitRequest(QString());
        fDownloadPending = true;
        fTimer.start(kResourceWait.Interval());
        code = fEventLoop.exec();
    }
    if (code != 0) {
        TLogger::instance()->log(eLogWarning, QStringLiteral("Unable to download resource file : %1 %2")
                                                  .arg(name, url.toString()), QString());
        return QImage();
    }
    return fImage;
}

QImage TSessionInfo::getNoFloorholderImage() {
    if (fNoFloorholderImage.isNull()) fNoFloorholderImage = getResource(QStringLiteral("img_no_floor"));
    return fNoFloorholderImage;
}

void TSessionInfo::onDownloadDone(bool error) {
    // A cancelled download that timed out must not end a later call's wait.
    if (!fDownloadPending) return;
    fDownloadPending = false;
    const QHttpResponseHeader headers = fRequest->GetResponseHeaders();
    const QByteArray body = fRequest->GetResponseData();
    fTimer.stop();
    int code;
    if (error) {
        code = fRequest->GetResponseError();
    } else if (!headers.isValid()) {
        code = 500;
    } else {
        code = headers.statusCode();
        if (code == 200 || code == 304) {
            const QImage image = decodeImageReply(headers.contentType(), body);
            if (!image.isNull()) {
                fImage = image;
                code = 0;
            }
        }
    }
    fEventLoop.exit(code);
}

QImage TSessionInfo::decodeImageReply(const QString& contentType, const QByteArray& body) {
    if (!contentType.startsWith(kImageType)) return QImage();
    const QByteArray format = contentType.mid(kImageType.size()).toLatin1();
    // Pictures are participants' uploads: bounded before Qt allocates them.
    const QImage image = TPeerPicture::decode(body, format.constData());
    if (image.isNull())
        TLogger::instance()->log(eLogWarning,
                                 QStringLiteral("TSessionInfoUser unsupported image type %1 for user picture")
                                     .arg(contentType),
                                 QStringLiteral("SDC"));
    return image;
}

void TSessionInfo::onDownloadTimeout() {
    if (fDownloadPending) {
        fDownloadPending = false;
        fRequest->CancelRequest();
    }
    fEventLoop.exit(1);
}

QStringList TSessionInfo::arguments(QString prefix, bool strip) {
    QStringList found;
    for (const QString& entry : fArguments)
        if (entry.startsWith(prefix, Qt::CaseInsensitive)) found << (strip ? entry.mid(prefix.size()) : entry);
    return found;
}

QString TSessionInfo::argument(QString prefix, bool strip) {
    const QStringList found = arguments(prefix, strip);
    return found.isEmpty() ? QString() : found.first();
}

TSessionInfoContent TSessionInfo::contentAdd(Brevan::EStatus status, QString id, QString name,
                                             Brevan::EContentTypes type, unsigned int, QString context) {
    TSessionInfoContent item(id, type, status, context);
    item.setName(name);
    fContent.insert(id, item);
    return item;
}

TSessionInfoContent TSessionInfo::contentRemove(QString id) {
    const TSessionInfoContent item = fContent.take(id);
    if (item.id() == fActiveContent.id()) contentActivate(QString());
    return item;
}

TSessionInfoContent TSessionInfo::contentActivate(QString id) {
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd()) {
        fActiveContentID.clear();
        fActiveContent = TSessionInfoContent();
        return TSessionInfoContent();
    }
    fActiveContentID = id;
    fActiveContent = found.value();
    return fActiveContent;
}

TSessionInfoContent TSessionInfo::contentChangeName(QString id, QString name) {
    auto found = fContent.find(id);
    if (found == fContent.end()) return TSessionInfoContent();
    found.value().rename(name);
    return found.value();
}

TSessionInfoContent TSessionInfo::contentChangeContext(QString id, QString context) {
    auto found = fContent.find(id);
    if (found == fContent.end()) return TSessionInfoContent();
    found.value().setContext(context);
    return found.value();
}

QList<TSessionInfoContent> TSessionInfo::content() { return fContent.values(); }

bool TSessionInfo::variableSet(QString name, QString value, TSessionScope scope) {
    fVariables.Store(TSessionVariable(name, value, scope));
    return true;
}

bool TSessionInfo::variableRemoved(QString name, TSessionScope scope) {
    TSessionVariable removed;
    fVariables.Take(name, scope, removed);
    return true;
}

TSessionVariable TSessionInfo::variable(QString name, TSessionScope scope) { return fVariables.Find(name, scope); }

QString TSessionInfo::variableValue(QString name, TSessionScope scope) {
    const TSessionVariable found = variable(name, scope);
    return found.GetName().isEmpty() ? QString() : found.GetValue();
}

QList<TSessionVariable> TSessionInfo::variables() { return fVariables.OfScope(TSessionScope::Main); }
