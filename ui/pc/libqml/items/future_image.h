#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSharedPointer>
#include <QTimer>

#include "platform/pyraclient/future.h"

namespace PyraClient {
class ScrapingObject;
}

// A picture of a window, an application, a display or a scraping object
// that the screen-scraping library delivers later; with a reload interval
// it asks for a fresh one that long after each success.
class FutureImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool imageLoaded READ imageLoaded NOTIFY imageLoadedChanged)
    Q_PROPERTY(
        int reloadInterval READ reloadInterval WRITE setReloadInterval NOTIFY reloadIntervalChanged)
public:
    struct ImageSource {
        enum Type { Unavailable = 0, Window = 1, Application = 2, Display = 3, Scraper = 4 };
        int type = Unavailable;
        // The window, process or display id; the object's address for a scraper.
        qlonglong id = -1;
    };

    explicit FutureImage(QQuickItem* parent = nullptr);
    ~FutureImage() override;

    QColor backgroundColor() const { return m_BackgroundColor; }
    bool imageLoaded() const;
    int reloadInterval() const { return m_ReloadTimer.interval(); }

    void paint(QPainter* painter) override;

signals:
    void loadingFailed();
    void loadingSuccess();
    void imageLoadedChanged();
    void reloadIntervalChanged();

public slots:
    void setBackgroundColor(QColor BackgroundColor);
    void setImage(QSharedPointer<PyraClient::Future<QImage>> image);
    void setReloadInterval(int interval);
    void reload();
    void loadFromSource(FutureImage::ImageSource source);
    void loadWindowImage(qlonglong windowId);
    void loadApplicationImage(qlonglong pid);
    void loadDisplayImage(qlonglong windowId);
    void loadFromScraper(QObject* object);

protected slots:
    virtual void doUpdate();

private slots:
    // Only the future held now reaches the item; an abandoned one's late
    // (queued) signals are dropped here.
    void futureSucceeded();
    void futureFailed();

private:
    void load(int type, qlonglong id);

    QSharedPointer<PyraClient::Future<QImage>> m_Future;
    ImageSource m_ImageSource;
    QColor m_BackgroundColor = Qt::transparent;
    QTimer m_ReloadTimer;
    // The scraping object of a kind-4 source, guarded: an address is never
    // turned back into a pointer.
    QPointer<PyraClient::ScrapingObject> m_Scraper;
};

Q_DECLARE_METATYPE(FutureImage::ImageSource)
