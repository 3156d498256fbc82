#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/pyraclient/scraping_object_manager.h"

namespace Corlen {
namespace Meshtide {

// The capturable windows of the other programs and which of them the share
// scrapes.
class WindowModel : public QObject {
    Q_OBJECT
    // The scraper that shares the selected windows.
    Q_PROPERTY(QObject* windowScraper READ getWindowScraper CONSTANT)
public:
    explicit WindowModel(QObject* parent = nullptr) : QObject(parent), m_WindowScraper(new QObject(this)) {}

    QObject* getWindowScraper() const { return m_WindowScraper; }

    // The window selection, which the scraping library keeps.
    Q_INVOKABLE void unSelectWindows() { emit selectionCleared(); }
    Q_INVOKABLE void setWindowsForScraping() { emit selectionHandedToScraper(); }
    Q_INVOKABLE void rollBackWindowSelection() { emit selectionRolledBack(); }
    // The program's own windows, which no share shows.
    void updateSuppressionList(qint64 windowId, bool add) {
        if (add)
            m_Suppressed.insert(windowId);
        else
            m_Suppressed.remove(windowId);
    }
    // Read by the room's share driver, which leaves these windows out.
    QSet<qint64> suppressionList() const { return m_Suppressed; }

signals:
    // What the selection asks of the scraping library.
    void selectionCleared();
    void selectionHandedToScraper();
    void selectionRolledBack();

private:
    QObject* m_WindowScraper;
    QSet<qint64> m_Suppressed;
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
    // Why the user's share asked for did not start; empty otherwise.
    Q_PROPERTY(QString startFailure READ getStartFailure NOTIFY startFailureChanged)
    // Whether the share runs on the newer screen-scraping library.
    Q_PROPERTY(bool isUsingNewLibrary READ isUsingNewLibrary CONSTANT)
    // Another share of the user's runs elsewhere; only one at a time.
    Q_PROPERTY(bool otherShareOngoing READ isOtherShareOngoing NOTIFY otherShareOngoingChanged)
    // The address others join the share by.
    Q_PROPERTY(QString joinLink READ getJoinLink CONSTANT)
    // The chat address of the participant whose screen is shown.
    Q_PROPERTY(QString currentSharer READ getCurrentSharer NOTIFY currentSharerJidChanged)
    // Control of the user's own share: who asks for it (a name, empty when
    // nobody asks), who has it; whether the clipboard goes with it.
    Q_PROPERTY(QString controlRequester READ getControlRequester NOTIFY controlChanged)
    Q_PROPERTY(QString controllerName READ getControllerName NOTIFY controlChanged)
    Q_PROPERTY(QString controlRefusal READ getControlRefusal NOTIFY controlChanged)
    Q_PROPERTY(bool clipboardSharing READ isClipboardSharing WRITE setClipboardSharing NOTIFY
                   clipboardSharingChanged)
    // The user controls the share viewed.
    Q_PROPERTY(bool controllingShare READ isControllingShare NOTIFY controlChanged)
public:
    explicit MeshtideNew(QObject* parent = nullptr)
        : MeshtideBase(parent), m_Icons(new ApplicationIcons(this)),
          m_WindowModel(new WindowModel(this)) {}

    bool canStart() const { return m_CanStart; }
    QObject* getCurrentScraper() const { return m_CurrentScraper; }
    void setCurrentScraper(QObject* scraper) {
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
    bool isUsingNewLibrary() const { return m_NewLibrary; }
    // The newer library reports its errors to the window.
    bool reportsPyraErrors() const override {
        return m_NewLibrary || MeshtideBase::reportsPyraErrors();
    }
    bool isOtherShareOngoing() const { return m_OtherShareOngoing; }
    QString getJoinLink() const { return m_JoinLink; }
    QString getCurrentSharer() const { return m_CurrentSharer; }
    // The user started the collaboration.
    bool isOwner() const { return m_Owner; }
    // The share's own connection, or null before it exists.
    Corlen::Sessions::SubSession* getPyraSession() const { return m_PyraSession; }

    QString getStartFailure() const { return m_StartFailure; }
    void setStartFailure(const QString& reason) {
        if (reason == m_StartFailure) return;
        m_StartFailure = reason;
        emit startFailureChanged();
    }

    // The sharer of the viewed share refused the user's ask for control;
    // empty otherwise.
    QString getControlRefusal() const { return m_ControlRefusal; }
    void setControlRefusal(const QString& text) {
        if (text == m_ControlRefusal) return;
        m_ControlRefusal = text;
        emit controlChanged();
    }

    QString getControlRequester() const { return m_ControlRequester; }
    QString getControllerName() const { return m_ControllerName; }
    bool isControllingShare() const { return m_ControllingShare; }
    bool isClipboardSharing() const { return m_ClipboardSharing; }
    void setClipboardSharing(bool on) {
        if (on == m_ClipboardSharing) return;
        m_ClipboardSharing = on;
        emit clipboardSharingChanged(on);
    }
    // What the service running the share says of its control.
    void setControl(const QString& requester, const QString& controller, bool controlling) {
        if (requester == m_ControlRequester && controller == m_ControllerName && controlling == m_ControllingShare)
            return;
        m_ControlRequester = requester;
        m_ControllerName = controller;
        m_ControllingShare = controlling;
        emit controlChanged();
    }

    // The user's answers and asks about control, for the service.
    Q_INVOKABLE void answerControlRequest(bool allow) { emit controlAnswered(allow); }
    Q_INVOKABLE void takeControlBack() { emit controlTakenBack(); }
    Q_INVOKABLE void requestControl() { emit controlAsked(); }
    // The user's pointer over the viewed share, in the share's picture.
    Q_INVOKABLE void controlPointer(const QPoint& position) { emit pointerControlled(position); }
    Q_INVOKABLE void controlButton(int button, bool down) { emit buttonControlled(button, down); }

    // Desktop composition, which another platform switches off while a
    // target is chosen.
    Q_INVOKABLE void setAero(bool on) { emit aeroRequested(on); }
    Q_INVOKABLE bool isAeroSupported() const { return m_AeroSupported; }
    Q_INVOKABLE bool isAeroEnabled() const { return m_AeroEnabled; }
    // Selects the first display.
    Q_INVOKABLE void setDefaultScraper() {
        if (m_Displays.isEmpty() || m_CurrentScraper == m_Displays.first()) return;
        m_CurrentScraper = m_Displays.first();
        emit currentScraperChanged();
    }
    // Starts the share of the older library.
    Q_INVOKABLE void startShare() { emit startRequested(); }
    // Pauses the own share.
    Q_INVOKABLE void stopShare() { emit pauseRequested(); }
    // Ends the share.
    Q_INVOKABLE void stop() { emit endRequested(); }

public slots:
    // Lists the targets afresh before the user chooses one.
    void prepareShareTargets() { listTargets(); }
    void setPreparingShare() { changePreparing(true); }
    void unsetPreparingShare() { changePreparing(false); }
    // The desktop space changed: other windows may be visible.
    void updateScrapers() { listTargets(); }
    // Ends the user's own share for good.
    void stopOwnShare() { emit endRequested(); }

public:
    void setCanStart(bool can) {
        if (can == m_CanStart) return;
        m_CanStart = can;
        emit canStartChanged();
    }
    void setScrapers(const QList<QObject*>& displays, const QList<QObject*>& applications) {
        m_ScrapersSet = true;
        m_Displays = displays;
        m_Applications = applications;
        emit scrapersChanged();
    }
    void setSharePreview(const QString& shareId, int previewId) {
        m_ShareId = shareId;
        m_SharePreviewId = previewId;
        emit sharePreviewIdChanged();
    }
    void setUsingNewLibrary(bool newLibrary) { m_NewLibrary = newLibrary; }
    void setOtherShareOngoing(bool ongoing) {
        if (ongoing == m_OtherShareOngoing) return;
        m_OtherShareOngoing = ongoing;
        emit otherShareOngoingChanged();
    }
    void setJoinLink(const QString& link) { m_JoinLink = link; }
    void setCurrentSharer(const QString& jid) {
        const QString old = m_CurrentSharer;
        m_CurrentSharer = jid;
        emit currentSharerChanged(old, jid);
        emit currentSharerJidChanged();
    }
    void setOwner(bool owner) { m_Owner = owner; }
    void setPyraSession(Corlen::Sessions::SubSession* session) { m_PyraSession = session; }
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
    void otherShareOngoingChanged();
    void currentSharerJidChanged();
    void startFailureChanged();
    // The user paused or ended the own share, for the service that runs it.
    void pauseRequested();
    void endRequested();
    // The older library's share was started; composition asked on or off.
    void startRequested();
    void aeroRequested(bool on);
    void controlChanged();
    void clipboardSharingChanged(bool on);
    void controlAnswered(bool allow);
    void controlTakenBack();
    void controlAsked();
    void pointerControlled(const QPoint& position);
    void buttonControlled(int button, bool down);

private:
    // Lists the targets afresh: the screens and the other programs'
    // applications the scraping library finds, the program's own windows
    // (the window model's suppression list) left out. Lists given through
    // setScrapers() stay as they are.
    void listTargets() {
        if (m_ScrapersSet) return;
        const QList<PyraClient::ScrapingObject*> displays = PyraClient::ScrapingObjectManager::displayScrapers(this);
        const QList<PyraClient::ScrapingObject*> applications =
            PyraClient::ScrapingObjectManager::applicationScrapers(m_WindowModel->suppressionList(), this);
        // The choice stays on its target among the new ones; without one
        // (or with its target gone) the first display is chosen.
        const auto* chosen = qobject_cast<const PyraClient::ScrapingObject*>(m_CurrentScraper.data());
        QObject* next = nullptr;
        for (PyraClient::ScrapingObject* made : displays + applications)
            if (chosen && made->getType() == chosen->getType() && made->getScrapingTarget() == chosen->getScrapingTarget())
                next = made;
        if (!next && !displays.isEmpty()) next = displays.first();
        // The old ones go once QML has let go of them.
        for (QObject* old : m_Displays + m_Applications)
            if (old->parent() == this) old->deleteLater();
        m_Displays = QList<QObject*>(displays.begin(), displays.end());
        m_Applications = QList<QObject*>(applications.begin(), applications.end());
        emit scrapersChanged();
        if (next != m_CurrentScraper) {
            m_CurrentScraper = next;
            emit currentScraperChanged();
        }
    }
    void changePreparing(bool preparing) {
        if (preparing == m_PreparingShare) return;
        m_PreparingShare = preparing;
        emit preparingShareChanged();
    }

    ApplicationIcons* m_Icons;
    WindowModel* m_WindowModel;
    bool m_CanStart = false;
    bool m_ScrapersSet = false;
    QPointer<QObject> m_CurrentScraper;
    QList<QObject*> m_Displays;
    QList<QObject*> m_Applications;
    QString m_ShareId;
    int m_SharePreviewId = 0;
    bool m_PreviewEnabled = false;
    bool m_PreparingShare = false;
    bool m_AeroSupported = false;
    bool m_AeroEnabled = false;
    bool m_NewLibrary = true;
    bool m_OtherShareOngoing = false;
    bool m_Owner = false;
    QString m_JoinLink;
    QString m_CurrentSharer;
    QString m_StartFailure;
    QString m_ControlRefusal;
    QString m_ControlRequester;
    QString m_ControllerName;
    bool m_ControllingShare = false;
    bool m_ClipboardSharing = false;
    QPointer<Corlen::Sessions::SubSession> m_PyraSession;
};

}  // namespace Meshtide
}  // namespace Corlen
