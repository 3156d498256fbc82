#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRect>

#include "meshtide/bvsession/ContentItem.h"

class QGraphicsSceneResizeEvent;
class TAppShare;

namespace Corlen {
namespace Meshtide {
class MeshtideControllerOld;
class TFrameViewer;
}  // namespace Meshtide
}  // namespace Corlen

namespace QML {

// The QML item "ViewShare": another participant's application or desktop
// share of a collaboration session on the old-style controller, painted
// from the share's remote frame buffer.
class ViewShare : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(double aspectRatio READ getAspectRatio NOTIFY aspectRatioChanged)

public:
    explicit ViewShare(QQuickItem* parent = nullptr);
    ~ViewShare() override;

    void paint(QPainter* painter) override;

    // Asks the server to make the content active for everyone when the local
    // user holds the floor and the session allows it; the item so activated,
    // else an empty one.
    TContentItem sync(QString id);
    void showShareview(TAppShare* share);
    void setAspectRatio(const QSize& size);
    double getAspectRatio() const { return m_AspectRatio; }
    // A point of the item on the sharer's desktop: the share's picture
    // shows an area of it that need not start at its corner (an
    // application's window, a second screen).
    Q_INVOKABLE QPoint sharePoint(qreal x, qreal y) const;

protected:
    // While the view has the focus, the keys typed over it are the ones
    // that go to a share the user controls.
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void shareStarted();
    void endSession();
    void aspectRatioChanged();

public slots:
    void resizeViewShare(int w, int h);
    void meshtideControllerDestroyed();

private slots:
    bool showContent();
    void onContentOpened(TContentItem item);
    void onContentClosed(TContentItem item);
    void getContentItem();
    void onResizeEvent(QGraphicsSceneResizeEvent* event);
    void CleanUpShare();
    void onManagerReady(bool ready);
    void onUpdateTriggered(QRect& rect);
    void onModified();

private:
    void updateKeyArea();

    // One per shown share; the item never deletes them.
    Corlen::Meshtide::TFrameViewer* m_FrameViewer = nullptr;
    TContentItem m_Content;
    QPointer<TAppShare> m_Share;
    QPointer<Corlen::Meshtide::MeshtideControllerOld> m_Controller;
    double m_AspectRatio = 0.0;
    bool m_Waiting = false;
    QImage m_Frame;
    // Where the picture's top-left lies on the sharer's desktop.
    QPoint m_FrameOrigin;
    // The area last given to resizeViewShare.
    QSize m_Area;
    QList<QPointer<Corlen::Meshtide::TFrameViewer>> m_FrameViewers;
    // The window whose keys over the view go to a controlled share.
    QPointer<QQuickWindow> m_KeyWindow;
};

}  // namespace QML
