#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace QML {

// The QML item "ViewSharePyra": another participant's screen share on the
// new-style collaboration object, which hands over whole frames.
class ViewSharePyra : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(double aspectRatio READ getAspectRatio NOTIFY aspectRatioChanged)
    Q_PROPERTY(QObject* meshtide READ getMeshtide WRITE setMeshtide)
    Q_PROPERTY(QColor backgroundColor READ getBackgroundColor WRITE setBackgroundColor)

public:
    explicit ViewSharePyra(QQuickItem* parent = nullptr);
    ~ViewSharePyra() override;

    void paint(QPainter* painter) override;

    void setAspectRatio(const QSize& size);
    double getAspectRatio() const { return m_AspectRatio; }
    QObject* getMeshtide() const { return m_Meshtide; }
    QColor getBackgroundColor() const { return m_BackgroundColor; }

signals:
    void shareStarted();
    // Declared for the hosting QML; never emitted here.
    void endSession();
    void aspectRatioChanged();
    void stopShare();

public slots:
    void resizeViewShare(int w, int h);
    void shareImageReady(QImage frame);
    void setMeshtide(QObject* wc);
    void setBackgroundColor(QColor color);

private:
    void storeAspectRatio(double ratio);

    QImage m_Frame;
    // Of the area last given, not of the frame.
    double m_AspectRatio = 1.0;
    bool m_Started = false;
    // Until the hosting QML sets its own.
    QColor m_BackgroundColor = Qt::green;
    // Not owned.
    QObject* m_Meshtide = nullptr;
};

}  // namespace QML
