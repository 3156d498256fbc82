#include "meshtide/bvsession/SessionInfoUser.h"

#include <QEventLoop>
#include <QImage>
#include <QUrl>
#include <QUrlQuery>

#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvsession/SessionInfoUserImpl.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/WebServices.h"
#include "meshtide/bvutils/idcode.h"

namespace {

const TTiming::TInterval kPictureWait("TSessionInfoUser/PictureWait", 30000);
const QString kContext = QStringLiteral("SDC");

// Every record waits in this one loop; whichever retrieval ends first ends
// the wait, and a retrieval started while it runs does not wait at all.
QEventLoop* gPictureLoop = nullptr;

}  // namespace

TSessionInfoUser::TSessionInfoUser() = default;

TSessionInfoUser::TSessionInfoUser(long id, QString displayName, QString userName, QString phone, long databaseID,
                                   int group, Brevan::ERoles role) {
    fPictureTimer.setSingleShot(true);
    fPictureTimer.setInterval(kPictureWait.Interval());
    connect(&fPictureTimer, &QTimer::timeout, this, &TSessionInfoUser::onDownloadTimeout);
    fImpl = new TSessionInfoUserImpl;
    fImpl->fID = qint32(id);
    fImpl->fDisplayName = displayName;
    fImpl->fUserName = userName;
    fImpl->fPhone = phone;
    fImpl->fPhoneDigits = FormatPhoneNumber(phone);
    fImpl->fDatabaseID = qint32(databaseID);
    fImpl->fRole = role;
    fImpl->fGroupID = group;
    fImpl->fCreationTime = quint32(TSystem::GetTicks());
    retreiveUserImage();
    if (fImpl->fPicture.isNull()) takeRolePicture();
}

TSessionInfoUser::TSessionInfoUser(const TSessionInfoUser& other) : QObject() { share(other.fImpl); }

TSessionInfoUser& TSessionInfoUser::operator=(const TSessionInfoUser& other) {
    if (other.fImpl != fImpl) {
        release();
        share(other.fImpl);
    }
    return *this;
}

TSessionInfoUser::~TSessionInfoUser() { release(); }

void TSessionInfoUser::share(TSessionInfoUserImpl* impl) {
    fImpl = impl;
    if (fImpl) fImpl->fRefCount.ref();
}

void TSessionInfoUser::release() {
    if (fImpl && !fImpl->fRefCount.deref()) delete fImpl;
    fImpl = nullptr;
}

void TSessionInfoUser::takeRolePicture() {
    TResources::EResources resource = TResources::eRes_img_attendee;
    switch (int(fImpl->fRole)) {
    case TSessionConfig::kRoleLeader:
        resource = TResources::eRes_img_leader;
        break;
    case TSessionConfig::kRoleAssistant:
        resource = TResources::eRes_img_assistant;
        break;
    case TSessionConfig::kRoleParticipant:
        break;
    default:
        TLogger::instance()->log(eLogWarning,
                                 QStringLiteral("TSessionInfoUser : unknown role %1").arg(int(fImpl->fRole)), kContext);
        break;
    }
    const QImage rolePicture = TSessionInfo::processWide()->getResource(TResources::GetResourceName(resource));
    // The own picture may have come in while the role picture was fetched.
    if (fImpl->fPicture.isNull()) fImpl->fPicture = rolePicture;
}

bool TSessionInfoUser::Rename(QString name) {
    if (!isCurrent()) return false;
    fImpl->fDisplayName = name;
    return true;
}

bool TSessionInfoUser::isFloorHolder() const {
    if (!fImpl) return false;
    return fImpl->fID == TSessionInfo::processWide()->floorHolder().id();
}

void TSessionInfoUser::retreiveUserImage() {
    if (!fImpl) return;
    if (!gPictureLoop) gPictureLoop = new QEventLoop;
    if (!fPictureRequest) {
        auto* request = new THttpRequest(this);
        if (request->Initialize(TSessionInfo::proxyAddress())) {
            connect(request, &THttpRequest::sigDone, this, &TSessionInfoUser::onReceivedImage);
            fPictureRequest = request;
        } else {
            request->deleteLater();
        }
    }
    if (!fPictureRequest) return;
    QUrl url = TSessionInfo::fileServiceUrl();
    QUrlQuery query;
    const QString databaseID = QString::number(fImpl->fDatabaseID);
    bool unsignedNumber = false;
    if (databaseID.toUInt(&unsignedNumber) != 0 && unsignedNumber) {
        query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Picture);
        query.addQueryItem(ksFileSvc_File_ID, EncodeID(quint64(fImpl->fDatabaseID)));
    } else {
        query.addQueryItem(ksFileSvc_File_Type, ksFileSvc_File_Type_Resource);
        query.addQueryItem(ksFileSvc_File_Name, databaseID);
    }
    query.addQueryItem(ksFileSvc_File_Leaf, QStringLiteral("Y"));
    url.setQuery(query);
    // Started first, so it runs out even when the request never leaves.
    fPictureTimer.start();
    if (!fPictureRequest->SetUrl(url, THttpRequest::eGet) || !fPictureRequest->SubmitRequest(QString())) {
        TLogger::instance()->log(eLogWarning, QStringLiteral("TSessionInfoUser failed in attempt to retrieve user picture"),
                                 kContext);
        return;
    }
    if (!gPictureLoop->isRunning()) gPictureLoop->exec();
}

void TSessionInfoUser::onReceivedImage(bool error) {
    fPictureTimer.stop();
    if (!error && fPictureRequest) {
        const QHttpResponseHeader headers = fPictureRequest->GetResponseHeaders();
        if (headers.isValid() && (headers.statusCode() == 200 || headers.statusCode() == 304)) handlePictureReceived();
    }
    if (gPictureLoop) gPictureLoop->exit(0);
}

void TSessionInfoUser::onDownloadTimeout() {
    if (gPictureLoop) gPictureLoop->exit(1);
}

void TSessionInfoUser::handlePictureReceived() {
    if (!fImpl || !fPictureRequest) return;
    const QString contentType = fPictureRequest->GetResponseHeaders().contentType();
    const QImage picture = TSessionInfo::decodeImageReply(contentType, fPictureRequest->GetResponseData());
    if (!picture.isNull()) fImpl->fPicture = picture;
}

bool TSessionInfoUser::isCurrent() const { return fImpl && fImpl->fID >= 0; }

long TSessionInfoUser::id() const { return fImpl ? fImpl->fID : 0; }
QString TSessionInfoUser::displayName() const { return fImpl ? fImpl->fDisplayName : QString(); }
QString TSessionInfoUser::userName() const { return fImpl ? fImpl->fUserName : QString(); }
QString TSessionInfoUser::phone() const { return fImpl ? fImpl->fPhone : QString(); }
QString TSessionInfoUser::phoneDigits() const { return fImpl ? fImpl->fPhoneDigits : QString(); }
long TSessionInfoUser::databaseID() const { return fImpl ? fImpl->fDatabaseID : 0; }
int TSessionInfoUser::group() const { return fImpl ? fImpl->fGroupID : -2; }
Brevan::ERoles TSessionInfoUser::role() const { return fImpl ? fImpl->fRole : Brevan::ERoles(0); }
quint32 TSessionInfoUser::creationTime() const { return fImpl ? fImpl->fCreationTime : 0; }
quint32 TSessionInfoUser::statusArgument() const { return fImpl ? fImpl->fStatusArgument : 0; }
int TSessionInfoUser::status() const { return fImpl ? fImpl->fStatus : 0; }
unsigned short TSessionInfoUser::feedbackAnswer() const { return fImpl ? fImpl->fFeedbackAnswer : 0; }
quint32 TSessionInfoUser::previousConfStatus() const { return fImpl ? fImpl->fPreviousConfStatus : 0; }
quint32 TSessionInfoUser::confStatus() const { return fImpl ? fImpl->fConfStatus : 0; }
QImage TSessionInfoUser::picture() const { return fImpl ? fImpl->fPicture : QImage(); }

int TSessionInfoUser::StripNonNumeric(QString& text, bool keepDashes) {
    return TSessionUser::StripNonNumeric(text, keepDashes);
}

QString TSessionInfoUser::FormatPhoneNumber(QString text) { return TSessionUser::FormatPhoneNumber(text); }
