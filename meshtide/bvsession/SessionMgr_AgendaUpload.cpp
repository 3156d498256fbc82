// The HTTP leg of an agenda addition: the content server creates a resource
// for the item, or takes the item's file as an upload; its answer names the
// resource that command 128 adds.
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrlQuery>

#include "meshtide/bvsession/AgendaUpload.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/WebServices.h"

namespace {

const QString kService = QStringLiteral("F");
// Servers from this version on take the PVR instance id in command 128.
const TFileVersion kPvrInAgendaAdd(10, 3, 0, 2239);
constexpr quint32 kNoLimit = 0xffffffffu;

quint32 UploadLimit(const TSessionConfig& config, int type) {
    switch (type) {
    case 7: return config.fMaxQnaSize;
    case 9:
    case 19: return config.fMaxRecordingSize;
    case 13: return config.fMaxSlatewellSize;
    case 14: return config.fMaxPowerPointSize;
    default: return kNoLimit;
    }
}

}  // namespace

QString TSessionMgr::AgendaServicePath(const QString& method) const {
    const QString prefix = fConfig.fContentServer.isEmpty() ? fLogin->SessionPrefix() : QString();
    return GetConfServerPath(prefix, kService, method);
}

bool TSessionMgr::EnsureAgendaRequest(const TAgendaItem& item) {
    if (fAgendaRequest) return true;
    auto* request = new THttpRequest(this);
    if (!request->Initialize(fContentServerAddress)) {
        request->deleteLater();
        // The addition stays queued: the next trigger tries again.
        emit sigAgendaAddFailed(item, 500);
        return false;
    }
    connect(request, &THttpRequest::sigDataSendProgress, this, &TSessionMgr::OnAgendaRequestProgress,
            Qt::QueuedConnection);
    connect(request, &THttpRequest::sigDone, this, &TSessionMgr::OnAgendaRequestDone, Qt::QueuedConnection);
    fAgendaRequest = request;
    return true;
}

void TSessionMgr::StartAgendaAddition(const TAgendaItem& item) {
    const int type = item.GetContentType().GetType();
    QUrl url = fContentServerURL;
    if (TAgendaTypes::IsUpload(type)) {
        fAgendaState = 1;
        if (fContentServerAddress.IsEmpty()) {
            emit sigAgendaTriggerUpload();
            return;
        }
        url.setPath(GetConfServerPath(ksSrvMethod_EnumServices));
    } else {
        fAgendaState = 3;
        url.setPath(AgendaServicePath(QStringLiteral("CreateResource")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("t"), QString::number(type));
        query.addQueryItem(QStringLiteral("u"), fConfig.fUserName);
        query.addQueryItem(QStringLiteral("n"), item.GetName());
        if (!item.GetDescription().isEmpty()) query.addQueryItem(QStringLiteral("d"), item.GetDescription());
        TAgendaItem::TAttributes attributes;
        item.attributes(attributes);
        QStringList others;
        for (const auto& attribute : attributes) {
            if (attribute.first == TAgendaTypes::ksUrl)
                query.addQueryItem(QStringLiteral("f"), attribute.second);
            else
                others << attribute.first + QLatin1Char('=') + attribute.second;
        }
        if (!others.isEmpty()) query.addQueryItem(QStringLiteral("p"), others.join(QLatin1Char('|')));
        url.setQuery(query);
    }
    if (!fAgendaRequest->SetUrl(url, THttpRequest::eGet) || !fAgendaRequest->SubmitRequest(QString()))
        FailAgendaRequest(500);
}

void TSessionMgr::OnAgendaTriggerUpload() {
    if (fAgendaState != 1 || fAgendaCmds.isEmpty() || fAgendaCmds.first().second != kAgendaAdd || !fAgendaRequest) {
        DeleteAgendaUploadBody();
        FailAgendaRequest(500);
        return;
    }
    const TAgendaItem item = fAgendaCmds.first().first;
    const TContentType type = item.GetContentType();
    const QString file = item.attribute(TAgendaTypes::ksUploadFileName);
    QString uploadName = item.GetName().isEmpty() ? QFileInfo(file).baseName() : item.GetName();
    if (!uploadName.isEmpty()) uploadName += QLatin1Char('.') + type.GetExt();

    QUrl url = fContentServerURL;
    url.setPath(AgendaServicePath(QStringLiteral("Put")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), type.GetFileType());
    query.addQueryItem(QStringLiteral("u"), fConfig.fUserName);
    if (!uploadName.isEmpty()) query.addQueryItem(QStringLiteral("n"), uploadName);
    if (!item.GetDescription().isEmpty()) query.addQueryItem(QStringLiteral("d"), item.GetDescription());
    const quint32 limit = UploadLimit(fConfig, type.GetType());
    if (limit != kNoLimit) query.addQueryItem(QStringLiteral("mfs"), QString::number(limit));
    query.addQueryItem(QStringLiteral("nohttpredir"), QStringLiteral("1"));
    if (type.GetType() == 19) query.addQueryItem(QStringLiteral("ncr"), QStringLiteral("1"));
    for (const char* name : {"cvt", "width", "res"}) {
        const QString value = item.attribute(QLatin1String(name));
        if (!value.isEmpty()) query.addQueryItem(QLatin1String(name), value);
    }
    url.setQuery(query);
    if (!fAgendaRequest->SetUrl(url, THttpRequest::ePost)) {
        FailAgendaRequest(500);
        return;
    }
    const QString boundary = TAgendaUploadBody::Boundary(TSystem::GetTicks());
    fAgendaRequest->SetHeader(QStringLiteral("Content-Type"),
                              QStringLiteral("multipart/form-data; boundary=") + boundary);

    DeleteAgendaUploadBody();
    fAgendaUploadBody = new QTemporaryFile(TFileUtils::GetTempDir() + QStringLiteral("~agendaXXXXXX"), this);
    const bool written =
        fAgendaUploadBody->open() &&
        TAgendaUploadBody::Write(*fAgendaUploadBody, file,
                                 TAgendaUploadBody::PartHeader(boundary, uploadName, type.GetMimeType()),
                                 TAgendaUploadBody::Trailer(boundary));
    const QString bodyName = fAgendaUploadBody->fileName();
    fAgendaUploadBody->close();
    if (written && fAgendaRequest->ReadRequestDataFromFile(bodyName) && fAgendaRequest->SubmitRequest(QString())) {
        fAgendaState = 2;
        return;
    }
    DeleteAgendaUploadBody();
    FailAgendaRequest(500);
}

void TSessionMgr::OnAgendaRequestProgress(int bytesSent, int totalBytes) {
    if (fAgendaState == 2 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().second == kAgendaAdd)
        emit sigAgendaUploadProgress(fAgendaCmds.first().first, bytesSent, totalBytes);
}

void TSessionMgr::OnAgendaRequestDone(bool error) {
    if (fAgendaCmds.isEmpty() || fAgendaCmds.first().second != kAgendaAdd || !fAgendaRequest) return;
    const QHttpResponseHeader headers = fAgendaRequest->GetResponseHeaders();
    int status = 500;
    if (error)
        status = fAgendaRequest->GetResponseError();
    else if (headers.isValid())
        status = headers.statusCode() == 200 ? 0 : headers.statusCode();
    TAgendaReply reply;
    switch (fAgendaState) {
    case 1:
        if (status == 0) emit sigAgendaTriggerUpload();
        if (status == 0) return;
        break;
    case 2:
    case 3:
        if (status != 0) break;
        reply = fAgendaState == 2 ? TAgendaReply::ReadUpload(fAgendaRequest->GetResponseData())
                                  : TAgendaReply::ReadCreation(fAgendaRequest->GetResponseData());
        status = reply.status;
        break;
    default:
        return;
    }
    if (status != 0) {
        FailAgendaRequest(status);
        return;
    }
    TAgendaItem item = fAgendaCmds.first().first;
    item.SetID(reply.resourceID);
    if (reply.pvrInstanceID != 0) item.SetPvrInstanceID(reply.pvrInstanceID);
    fAgendaCmds.first().first = item;
    fAgendaState = 4;
    if (!SendAgendaAdd(item)) FailAgendaRequest(500);
}

bool TSessionMgr::SendAgendaAdd(const TAgendaItem& item) {
    TSessionMsg msg(TSessionMsg::kCmd_AgendaAdded, 128);
    bool built = msg.AddParam((unsigned int)item.GetID());
    if (CheckServerVersion(kPvrInAgendaAdd))
        built = built && msg.AddParam((unsigned long long)item.GetPvrInstanceID());
    built = built && msg.AddParam(item.GetName()) && msg.AddParam(item.GetDescription()) &&
            msg.AddParam((unsigned int)item.GetContentType().GetType()) &&
            msg.AddParam((unsigned char)(item.IsVisible() ? 1 : 0)) &&
            msg.AddParam((unsigned char)(item.IsStart() ? 1 : 0));
    TAgendaItem::TAttributes attributes;
    item.attributes(attributes);
    for (const auto& attribute : attributes)
        built = built && msg.AddParam(attribute.first) && msg.AddParam(attribute.second);
    return SendBuilt(msg, built);
}
