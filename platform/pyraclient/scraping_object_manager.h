#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include "platform/pyraclient/future.h"

namespace PyraClient {

using ImageFuture = QSharedPointer<Future<QImage>>;

// The application a window stands for: its process, or, for a window that
// names none (many plain X programs set no _NET_WM_PID), that window alone,
// as the negative of its id.
qlonglong ApplicationOf(qlonglong pid, qlonglong windowId);

// What the library knows of one capturable window.
class WindowInformationObject : public QObject {
    Q_OBJECT
public:
    WindowInformationObject(qlonglong windowId, const QString& title, qlonglong pid,
                            QObject* parent = nullptr)
        : QObject(parent), m_WindowId(windowId), m_Title(title), m_Pid(pid) {}

    qlonglong getWindowId() const { return m_WindowId; }
    QString getTitle() const { return m_Title; }
    qlonglong getPid() const { return m_Pid; }
    // Where the window is on the desktop, and its icon; empty when unknown.
    QRect getGeometry() const { return m_Geometry; }
    QImage getIcon() const { return m_Icon; }
    void setGeometry(const QRect& geometry) { m_Geometry = geometry; }
    void setIcon(const QImage& icon) { m_Icon = icon; }

private:
    qlonglong m_WindowId;
    QString m_Title;
    qlonglong m_Pid;
    QRect m_Geometry;
    QImage m_Icon;
};

// A source of pictures the library scrapes continuously.
class ScrapingObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(int type READ getType CONSTANT)
    Q_PROPERTY(qlonglong scrapingTarget READ getScrapingTarget CONSTANT)
    Q_PROPERTY(QString name READ getName NOTIFY nameChanged)
    Q_PROPERTY(QString applicationName READ getApplicationName NOTIFY nameChanged)
    // A display named by its number ("Display %1") rather than its own name.
    Q_PROPERTY(bool useStaticName READ useStaticName CONSTANT)
public:
    // What is scraped; the scraping target is a window id, a process id or
    // a display number.
    enum Type { Window = 1, Application = 2, Display = 3 };
    Q_ENUM(Type)

    using QObject::QObject;
    ScrapingObject(Type type, qlonglong target, const QString& name, QObject* parent = nullptr)
        : QObject(parent), m_Type(type), m_Target(target), m_Name(name) {}

    // A new future for the current picture: the one set through the seam,
    // else what the X server shows of the target.
    virtual ImageFuture getScrape() const;
    int getType() const { return m_Type; }
    qlonglong getScrapingTarget() const { return m_Target; }
    QString getName() const { return m_Name; }
    QString getApplicationName() const { return m_ApplicationName; }
    bool useStaticName() const { return m_StaticName; }

    // The picture seam: the picture the next futures complete with at
    // once; a null image leaves them pending.
    void setImage(const QImage& image) { m_Image = image; }
    void setApplicationName(const QString& name) {
        m_ApplicationName = name;
        emit nameChanged();
    }
    void setUseStaticName(bool use) { m_StaticName = use; }

signals:
    void nameChanged();

private:
    QImage m_Image;
    int m_Type = Display;
    qlonglong m_Target = 0;
    QString m_Name;
    QString m_ApplicationName;
    bool m_StaticName = false;
};

// The entry points for pictures of windows, applications and displays.
// Pictures come from the X server (a window as shown, an application's
// windows, a screen), or from the source set in its place; a future whose
// target shows nothing stays pending.
class ScrapingObjectManager {
public:
    enum Kind { Window = 1, Application = 2, Display = 3 };

    // What can be shared now: a scraper per screen, named by its number
    // from 1 (the selector shows "Display 1" ...), one per other application
    // with a window (ApplicationOf; the program's own process and the
    // windows named in suppressed are left out), and the windows themselves, each
    // made with the parent given.
    static QList<ScrapingObject*> displayScrapers(QObject* parent);
    static QList<ScrapingObject*> applicationScrapers(const QSet<qint64>& suppressed, QObject* parent);
    static QList<WindowInformationObject*> windows(const QSet<qint64>& suppressed, QObject* parent);

    static ImageFuture asyncGetWindowImage(qlonglong windowId);
    static ImageFuture asyncGetApplicationImage(qlonglong pid);
    static ImageFuture asyncGetDisplayImage(qlonglong displayId);
    static QImage getWindowImage(qlonglong windowId);
    static QImage getApplicationImage(qlonglong pid);
    static QImage getDisplayImage(qlonglong displayId);
    // The icon one of the application's windows carries; null when none.
    static QImage getApplicationIcon(qlonglong application);

    // Where the pictures come from: what the X server shows.
    class ImageSource {
    public:
        virtual ~ImageSource() = default;
        // The target's picture now; null when it shows nothing.
        virtual QImage image(Kind kind, qlonglong id);
        // The picture to come: complete at once when one shows, else
        // pending.
        virtual ImageFuture request(Kind kind, qlonglong id);
    };
    // The seam of the pictures; null gives the X server back. The caller
    // keeps the source alive while it is set.
    static void setImageSource(ImageSource* source);

private:
    static ImageSource& source();
};

}  // namespace PyraClient
