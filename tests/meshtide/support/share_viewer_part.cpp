#include "tests/meshtide/support/share_viewer_part.h"

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/image_digest.h"

namespace TestSupport {

ShareViewerPart::ShareViewerPart(ParticipantContext& context) : fContext(context) {
    TSessionGroupMgr* groups = fContext.session.fGroupMgr;
    QObject::connect(groups, &TSessionGroupMgr::sigContentOpened, &fReceiver,
                     [this](TContentItem item) { onContentOpened(item); });
    QObject::connect(groups, &TSessionGroupMgr::sigContentClosed, &fReceiver,
                     [this](TContentItem item) { onContentClosed(item); });
}

QString ShareViewerPart::run(const QString& line) {
    if (line != QLatin1String("picture")) return QString();
    if (!fShare) return QStringLiteral("picture none");
    const QImage picture = fShare->fFrameBuffer->buffer();
    return QStringLiteral("picture %1 %2 %3").arg(picture.width()).arg(picture.height()).arg(imageDigest(picture));
}

void ShareViewerPart::onContentOpened(const TContentItem& item) {
    if (item.type().GetType() != TContentType::kTypeSharing || item.creatorID() == fContext.session.GetMe().GetID())
        return;
    TAppShare* share = fContext.sharing.fromContext(item.context(), kAppShareViewed);
    if (!share) {
        fContext.output.line(QStringLiteral("error no share from the context \"%1\"").arg(item.context()));
        return;
    }
    fContext.output.line(QStringLiteral("opened %1 %2").arg(share->fShareID, item.id()));
    if (share != fShare) watch(share);
}

void ShareViewerPart::onContentClosed(const TContentItem& item) {
    if (item.type().GetType() == TContentType::kTypeSharing)
        fContext.output.line(QStringLiteral("closed %1").arg(item.id()));
}

void ShareViewerPart::watch(TAppShare* share) {
    fShare = share;
    TRemoteFrameBuffer* buffer = share->fFrameBuffer;
    ParticipantOutput& output = fContext.output;
    // On the buffer's thread with its data held: the picture read is the
    // one the rectangle belongs to.
    QObject::connect(
        buffer, &TRemoteFrameBuffer::modified, buffer,
        [buffer, &output](QRect rect, bool) {
            if (rect.isEmpty()) return;
            output.line(QStringLiteral("modified %1 %2 %3 %4 %5")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(imageDigest(buffer->buffer())));
        },
        Qt::DirectConnection);
}

}  // namespace TestSupport
