#include "tests/meshtide/bvStudio/remote_frame_buffer_fixture.h"

#include <QPainter>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace Meshtide {
namespace Test {

QString Modified(const QRect& rect, bool cursorMoved) {
    return QStringLiteral("modified %1,%2 %3x%4 %5")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(int(cursorMoved));
}

FrameBufferEvents::FrameBufferEvents(TRemoteFrameBuffer& buffer) {
    QObject::connect(
        &buffer, &TRemoteFrameBuffer::resized,
        [this](QSize size) { add(QStringLiteral("resized %1x%2").arg(size.width()).arg(size.height())); }
        );
    QObject::connect(
        &buffer, &TRemoteFrameBuffer::modified, [this](QRect rect, bool moved) {
            {
                TMutexLocker lock(&fLock);
                fModifiedRects.push_back(rect);
            }
            add(Modified(rect, moved));
        }
        );
    QObject::connect(
        &buffer, &TRemoteFrameBuffer::remoteCursor,
        [this](QPoint at) { add(QStringLiteral("cursor %1,%2").arg(at.x()).arg(at.y())); });
}

void FrameBufferEvents::add(const QString& event) {
    TMutexLocker lock(&fLock);
    fEvents.push_back(event);
}

QStringList FrameBufferEvents::events() const {
    TMutexLocker lock(&fLock);
    QStringList copy;
    for (const QString& event : fEvents) copy << event;
    return copy;
}

QList<QRect> FrameBufferEvents::modifiedRects() const {
    TMutexLocker lock(&fLock);
    return QList<QRect>(fModifiedRects.begin(), fModifiedRects.end());
}

QList<QRect> FrameBufferEvents::drawnRects() const {
    QList<QRect> drawn;
    for (const QRect& rect : modifiedRects())
        if (!rect.isEmpty()) drawn << rect;
    return drawn;
}

QStringList FrameBufferEvents::modifiedEvents() const { return events().filter(QStringLiteral("modified ")); }

void FrameBufferEvents::clear() {
    TMutexLocker lock(&fLock);
    fEvents.clear();
    fModifiedRects.clear();
}

bool FrameBufferEvents::waitFor(int count, int timeoutMs) const {
    return TestSupport::spinUntil([&] { return events().size() >= count; }, timeoutMs);
}

void RemoteFrameBufferTest::SetUp() {
    TestSupport::EnsureGuiApplication();
    fViewer = SharingSession();
    fViewer->fGroupMgr->fMyFCID = kViewerId;
    // The local user in the main group, so that the current group is known.
    if (fViewer->GetMe().IsEmpty()) fViewer->fGroupMgr->HandleAddUser(kViewerId, "Viewer", QString(), 120, 0, 0);
    fSharer = std::make_unique<TSessionMgr>(nullptr);
    fSharer->fGroupMgr->fMyFCID = kSharerId;
    fSharerServer = std::make_unique<QuietSession>(*fSharer);
    ASSERT_TRUE(fSharerServer->connect());
}

void RemoteFrameBufferTest::TearDown() {
    fSharerServer.reset();
    fSharer.reset();
    fViewer->fSharingMgr->shares.clear();
}

void RemoteFrameBufferTest::openContent(const QString& id, int type, const QString& context) {
    fViewer->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, id, "item " + id,
                                            TContentType(TContentType::ETypes(type), "T"), TAgendaItem(), -1,
                                            kSharerId, 0, context);
}

QString RemoteFrameBufferTest::share(const QString& contentId, const QImage& frame) {
    const QRect area(QPoint(0, 0), frame.size());
    const QString id = fSharer->fSharingMgr->createShare(contentId, area, QRegion(area), QRegion(), 90, 90,
                                                         TSessionConfig::kColorDepthFull, TSessionScope());
    fSharer->fSharingMgr->updateShare(id, frame, {}, false);
    deliver();
    return id;
}

void RemoteFrameBufferTest::update(const QString& shareId, const QImage& frame, const QList<QRect>& rects) {
    fSharer->fSharingMgr->updateShare(shareId, frame, rects, false);
    deliver();
}

void RemoteFrameBufferTest::deliver() {
    QStringList log;
    for (const TSessionMsg& msg : fSharerServer->inbox().takeMessages()) fViewer->fSharingMgr->processShareMsg(msg, log);
}

std::unique_ptr<TRemoteFrameBuffer> RemoteFrameBufferTest::started(const QString& key,
                                                                   std::unique_ptr<FrameBufferEvents>& events) {
    auto buffer = std::make_unique<TRemoteFrameBuffer>(key, nullptr);
    events = std::make_unique<FrameBufferEvents>(*buffer);
    buffer->start();
    // A pass before any share: the connections are made by then.
    RemoteFrameBufferProbe(*buffer).wake();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !events->modifiedEvents().isEmpty(); }));
    events->clear();
    return buffer;
}

void RemoteFrameBufferTest::finish(std::unique_ptr<TRemoteFrameBuffer>& buffer) {
    buffer->stop();
    buffer->wait();
    buffer.reset();
}

QImage CellPicture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 10)
        for (int x = 0; x < width; x += 10)
            painter.fillRect(QRect(x, y, 10, 10), QColor::fromRgb(qRgb((x * 7 + seed * 40) % 256, (y * 3) % 256,
                                                                       (seed * 90) % 256)));
    return image;
}

}  // namespace Test
}  // namespace Meshtide
