/*
 * Finds the content to show, opens a viewer on its share and paints the frames arriving in the
 * share's remote buffer. Once QML has created the item, getContentItem asks the controller for the
 * content; if there is none yet, the view waits for onContentOpened. showContent then resolves the
 * share and showShareview connects its buffer to onModified, which keeps the latest picture for
 * paint and sharePoint. Separately, the item keeps the window's control key area in step with its
 * own focus, visibility and geometry.
 */
#include "ui/pc/libqml/items/view_share.h"

#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QQuickWindow>

#include "meshtide/bvStudio/ControlKeyArea.h"
#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "platform/corlen/collaboration/frame_viewer.h"
#include "platform/corlen/collaboration/meshtide_controller_old.h"
#include "ui/pc/libqml/items/share_painting.h"

namespace QML {
namespace {

// The process-wide session manager, created on first use.
TSessionMgr* sessionManager() {
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr(nullptr);
    return TSessionMgr::fgSession;
}

long localUserId() { return sessionManager()->fGroupMgr->fMyFCID; }

}  // namespace

ViewShare::ViewShare(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setFlag(ItemHasContents);
    m_Controller = Corlen::Meshtide::MeshtideControllerOld::Get();
    if (m_Controller)
        connect(m_Controller, SIGNAL(destroyed(QObject*)), this, SLOT(meshtideControllerDestroyed()));
    TSessionGroupMgr* groups = sessionManager()->fGroupMgr;
    connect(groups, &TSessionGroupMgr::sigContentOpened, this, &ViewShare::onContentOpened);
    connect(groups, &TSessionGroupMgr::sigContentClosed, this, &ViewShare::onContentClosed);
    // After QML has finished creating the item.
    QMetaObject::invokeMethod(this, "onManagerReady", Qt::QueuedConnection, Q_ARG(bool, true));
}

ViewShare::~ViewShare() {
    // The window may live longer than this item, so the area registered for it is withdrawn first.
    TControlKeyArea::clear(m_KeyWindow);
    if (TAppShareMgr::fgAppShare && TAppShareMgr::fgAppShare->fCurrentShare) CleanUpShare();
    m_Waiting = false;
    // The viewers have no parent; none outlives the item that showed it.
    for (const QPointer<Corlen::Meshtide::TFrameViewer>& viewer : m_FrameViewers) delete viewer.data();
}

void ViewShare::onManagerReady(bool ready) {
    if (ready) getContentItem();
}

void ViewShare::getContentItem() {
    if (m_Controller && !m_Controller->contentIdToShow().isEmpty()) {
        const auto& items = m_Controller->contentItems();
        const auto found = items.constFind(m_Controller->contentIdToShow());
        // An id the controller does not list leaves m_Content as it was; while that is empty,
        // showContent starts waiting.
        if (found != items.constEnd()) m_Content = *found;
    }
    showContent();
}

bool ViewShare::showContent() {
    if (m_Content.id().isEmpty()) {
        // From here on onContentOpened takes the next content that opens and tries again.
        m_Waiting = true;
        return false;
    }
    TAppShareMgr* shares = TAppShareMgr::fgAppShare;
    m_Share = shares ? shares->fromContext(m_Content.context(), kAppShareViewed) : nullptr;
    if (m_Share) {
        // Another participant's content is offered for activation through sync and a baseline is
        // requested for its share.
        if (!m_Content.creator().IsMe()) {
            sync(m_Content.id());
            m_Share->requestBaseline();
        }
        // The local user's own share gets no viewer.
        if (m_Share->fSharerID != localUserId()) showShareview(m_Share);
    }
    return true;
}

TContentItem ViewShare::sync(QString id) {
    TContentItem result;
    TSessionMgr* session = sessionManager();
    const TSessionUser me = session->fGroupMgr->At(-1).GetUser(session->fGroupMgr->fMyFCID);
    // All must hold: the local user has the floor, the session ties activation to the floor
    // holder, and the controller still exists.
    if (!me.IsFloorHolder() || !session->fFloorHolderActivatesContent || !m_Controller) return result;
    const auto& items = m_Controller->contentItems();
    const auto found = items.constFind(id);
    // Content that is already active is not activated again, and the caller gets an empty item.
    if (found != items.constEnd() && id != session->fGroupMgr->At(-3).GetActiveContent().id()) {
        result = *found;
        result.setActive();
    }
    return result;
}

void ViewShare::showShareview(TAppShare* share) {
    m_FrameViewer = new Corlen::Meshtide::TFrameViewer(share, kZoomAuto, nullptr);
    // The destructor deletes the viewers through this list. Its entries are QPointers, so a viewer
    // destroyed earlier reads as null there and deleting it does nothing.
    m_FrameViewers.append(m_FrameViewer);
    m_FrameViewer->m_ShareId = share->fShareID;
    m_FrameViewer->m_Viewing = true;
    // Each change of the remote buffer reaches onModified, which finds the buffer through
    // sender().
    connect(share->fFrameBuffer, &TRemoteFrameBuffer::modified, this, &ViewShare::onModified);
    const QSize size{int(width()), int(height())};
    m_FrameViewer->resize(size);
    m_FrameViewer->activate(size);
    m_FrameViewer->setFocus(Qt::ActiveWindowFocusReason);
    share->setName(QStringLiteral("MyShare"));
    emit shareStarted();
}

void ViewShare::onModified() {
    auto* buffer = qobject_cast<TRemoteFrameBuffer*>(sender());
    // sender() is null when the slot is called directly instead of through a signal.
    if (!buffer) return;
    // The old size must be read before the new picture replaces it, or a change of shape would go
    // unnoticed.
    const QSize before = m_Frame.size();
    m_Frame = buffer->buffer();
    m_FrameOrigin = buffer->screenOrigin();
    // The share's shape is known with its first picture (and changes with
    // the sharer's screen): the area fits it again.
    if (m_Frame.size() != before && m_Area.isValid()) resizeViewShare(m_Area.width(), m_Area.height());
    update();
}

void ViewShare::paint(QPainter* painter) {
    paintShareFrame(painter, int(width()), int(height()), Qt::lightGray, m_Frame);
}

void ViewShare::resizeViewShare(int w, int h) {
    // Stored even when there is nothing to resize yet, because onModified fits the viewer to this
    // area once the first picture arrives.
    m_Area = QSize(w, h);
    if (m_Content.id().isEmpty() || m_Content.creator().IsMe() || !m_FrameViewer) return;
    m_FrameViewer->resizeViewer(QSize(w, h));
    // The ratio comes from the size the viewer has after fitting, not from the w and h asked for.
    setAspectRatio(m_FrameViewer->size());
}

void ViewShare::setAspectRatio(const QSize& size) {
    const double ratio = double(size.width()) / double(size.height());
    if (ratio == m_AspectRatio) return;
    m_AspectRatio = ratio;
    emit aspectRatioChanged();
}

void ViewShare::onContentOpened(TContentItem item) {
    // Opened content is ignored unless the view found nothing to show earlier.
    if (!m_Waiting) return;
    m_Content = item;
    showContent();
}

void ViewShare::onContentClosed(TContentItem item) {
    // The viewer is only deactivated here; it stays in m_FrameViewers until the item is destroyed.
    if (m_FrameViewer) m_FrameViewer->deactivate();
    if (!item.creator().IsMe()) {
        // After another participant's content has closed, newly opened content no longer replaces
        // what this view holds.
        m_Waiting = false;
        emit endSession();
    }
}

void ViewShare::meshtideControllerDestroyed() { m_Controller.clear(); }

void ViewShare::CleanUpShare() {
    TAppShareMgr* shares = TAppShareMgr::fgAppShare;
    if (m_Content.id().isEmpty() || !m_Share || !m_Controller || !m_Controller->sessionObject() || !shares)
        return;
    // Only the share this view shows: the user's own outgoing share goes on.
    if (shares->fCurrentShare != m_Share) return;
    shares->Stop(true);
    shares->deleteAppShare(shares->fCurrentShare);
}

void ViewShare::onResizeEvent(QGraphicsSceneResizeEvent* event) {
    if (m_FrameViewer) m_FrameViewer->resize(qRound(event->newSize().width()), qRound(event->newSize().height()));
}

void ViewShare::onUpdateTriggered(QRect&) {}

void ViewShare::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Focus, visibility and the window itself decide whether and where the key area applies, so a
    // change of one of them recomputes it.
    if (change == ItemActiveFocusHasChanged || change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateKeyArea();
}

void ViewShare::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    updateKeyArea();
}

void ViewShare::updateKeyArea() {
    // The old window is cleared before m_KeyWindow changes; after a move to another window its
    // area could no longer be reached.
    TControlKeyArea::clear(m_KeyWindow);
    // Without focus or visibility the pointer becomes null and no area is set.
    m_KeyWindow = hasActiveFocus() && isVisible() ? window() : nullptr;
    if (m_KeyWindow)
        TControlKeyArea::set(m_KeyWindow, mapRectToScene(QRectF(0, 0, width(), height())).toAlignedRect());
}

// Reverses the scaling done by paint. For a 1600x900 picture in an 800x600 item the shown area is
// 800x450 at (0, 75); the point (400, 300) gives (400 * 1600 / 800, 225 * 900 / 450) = (800, 450),
// and with an origin of (1920, 0) the result is (2720, 450). Points in the border are not clamped
// and land outside the picture.
QPoint ViewShare::sharePoint(qreal x, qreal y) const {
    const QRect shown = shareFrameArea(int(width()), int(height()), m_Frame.size());
    // Before the first picture the area is empty; returning here also keeps the divisions below
    // from dividing by zero.
    if (shown.isEmpty()) return QPoint();
    return m_FrameOrigin + QPoint(int((x - shown.left()) * m_Frame.width() / shown.width()),
                                  int((y - shown.top()) * m_Frame.height() / shown.height()));
}

}  // namespace QML
