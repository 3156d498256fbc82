#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/meshtide/meshtide_base.h"
#include "platform/corlen/meshtide/meshtide_controller_new.h"

namespace Corlen {
namespace Meshtide {

// The capturable windows of the other programs and which of them the share
// scrapes.
class WindowModel : public QObject {
    Q_OBJECT
    // The scraper that shares the selected windows.
    Q_PROPERTY(QObject* windowScraper READ getWindowScraper CONSTANT)
public:
    explicit WindowModel(QStringList* calls, QObject* parent = nullptr)
        : QObject(parent), m_Calls(calls), m_WindowScraper(new QObject(this)) {}

    QObject* getWindowScraper() const { return m_WindowScraper; }

    Q_INVOKABLE void unSelectWindows() { record(QStringLiteral("unSelectWindows")); }
    Q_INVOKABLE void setWindowsForScraping() { record(QStringLiteral("setWindowsForScraping")); }
    Q_INVOKABLE void rollBackWindowSelection() {
        record(QStringLiteral("rollBackWindowSelection"));
    }

private:
    void record(const QString& call) { m_Calls->append(call); }

    QStringList* m_Calls;
    QObject* m_WindowScraper;
};

// The sharing object of the newer share library: what the share selector
// and the control panel read and call.
class MeshtideNew : public MeshtideBase {
    Q_OBJECT
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(QObject* currentScraper READ getCurrentScraper WRITE setCurrentScraper NOTIFY
                   currentScraperChanged)
    Q_PROPERTY(QList<QObject*> displayScraperModel READ getDisplayScrapers NOTIFY scrapersChanged)
    Q_PROPERTY(
        QList<QObject*> applicationScraperModel READ getApplicationScrapers NOTIFY scrapersChanged)
    Q_PROPERTY(QObject* applicationIcons READ getApplicationIcons CONSTANT)
    Q_PROPERTY(QObject* windowModel READ getWindowModel CONSTANT)
    Q_PROPERTY(QString shareId READ getShareId NOTIFY sharePreviewIdChanged)
    Q_PROPERTY(int sharePreviewId READ getSharePreviewId NOTIFY sharePreviewIdChanged)
    Q_PROPERTY(bool previewEnabled READ isPreviewEnabled WRITE setPreviewEnabled NOTIFY
                   previewEnabledChanged)
    Q_PROPERTY(bool preparingShare READ isPreparingShare NOTIFY preparingShareChanged)
public:
    explicit MeshtideNew(QObject* parent = nullptr)
        : MeshtideBase(parent), m_Icons(new ApplicationIcons(this)),
          m_WindowModel(new WindowModel(&m_Calls, this)) {}

    bool canStart() const { return m_CanStart; }
    QObject* getCurrentScraper() const { return m_CurrentScraper; }
    void setCurrentScraper(QObject* scraper) {
        record(QStringLiteral("currentScraper"));
        if (scraper == m_CurrentScraper) return;
        m_CurrentScraper = scraper;
        emit currentScraperChanged();
    }
    QList<QObject*> getDisplayScrapers() const { return m_Displays; }
    QList<QObject*> getApplicationScrapers() const { return m_Applications; }
    ApplicationIcons* getApplicationIcons() const { return m_Icons; }
    WindowModel* getWindowModel() const { return m_WindowModel; }
    QString getShareId() const { return m_ShareId; }
    int getSharePreviewId() const { return m_SharePreviewId; }
    bool isPreviewEnabled() const { return m_PreviewEnabled; }
    void setPreviewEnabled(bool enabled) {
        if (enabled == m_PreviewEnabled) return;
        m_PreviewEnabled = enabled;
        emit previewEnabledChanged();
    }
    bool isPreparingShare() const { return m_PreparingShare; }

    // Desktop composition, which another platform switches off while a
    // target is chosen.
    Q_INVOKABLE void setAero(bool on) { record(QStringLiteral("setAero(%1)").arg(on)); }
    Q_INVOKABLE bool isAeroSupported() const { return m_AeroSupported; }
    Q_INVOKABLE bool isAeroEnabled() const { return m_AeroEnabled; }
    // Selects the first display.
    Q_INVOKABLE void setDefaultScraper() { record(QStringLiteral("setDefaultScraper")); }
    // Pauses the own share.
    Q_INVOKABLE void stopShare() { record(QStringLiteral("stopShare")); }
    // Ends the share.
    Q_INVOKABLE void stop() { record(QStringLiteral("stop")); }

    // Control face: the calls made on the object and its window model, in
    // order.
    QStringList calls() const { return m_Calls; }
    int callCount(const QString& call) const { return m_Calls.count(call); }
    void clearCalls() { m_Calls.clear(); }
    void setCanStart(bool can) {
        if (can == m_CanStart) return;
        m_CanStart = can;
        emit canStartChanged();
    }
    void setScrapers(const QList<QObject*>& displays, const QList<QObject*>& applications) {
        m_Displays = displays;
        m_Applications = applications;
        emit scrapersChanged();
    }
    void setSharePreview(const QString& shareId, int previewId) {
        m_ShareId = shareId;
        m_SharePreviewId = previewId;
        emit sharePreviewIdChanged();
    }
    void setPreparingShare(bool preparing) {
        if (preparing == m_PreparingShare) return;
        m_PreparingShare = preparing;
        emit preparingShareChanged();
    }
    void setAeroFlags(bool supported, bool enabled) {
        m_AeroSupported = supported;
        m_AeroEnabled = enabled;
    }

signals:
    void canStartChanged();
    void currentScraperChanged();
    void scrapersChanged();
    void sharePreviewIdChanged();
    void previewEnabledChanged();
    void preparingShareChanged();

private:
    void record(const QString& call) { m_Calls.append(call); }

    QStringList m_Calls;
    ApplicationIcons* m_Icons;
    WindowModel* m_WindowModel;
    bool m_CanStart = false;
    QPointer<QObject> m_CurrentScraper;
    QList<QObject*> m_Displays;
    QList<QObject*> m_Applications;
    QString m_ShareId;
    int m_SharePreviewId = 0;
    bool m_PreviewEnabled = false;
    bool m_PreparingShare = false;
    bool m_AeroSupported = false;
    bool m_AeroEnabled = false;
};

}  // namespace Meshtide
}  // namespace Corlen
