#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAbstractItemModel;
class QTimer;

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Models {
class ConfRoomErrorInfoModel;
}

namespace Providers {
class Factory;
}

namespace Utils {
class ConferenceRoomSizeHelper;
namespace Search {
class Search;
}
}  // namespace Utils

namespace QML {

class CallDebugWindowBase;
class LogsUploaderDialog;

// The one full-screen window of a meeting-room computer: the room's name
// and number, the time, its calendar, a search to join rooms, a dial pad,
// the meeting under way and a screensaver. The pointer hides after a while
// without input.
class ConferenceRoomAppWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomNameChanged)
    Q_PROPERTY(QString roomPhoneNumber READ roomPhoneNumber NOTIFY roomPhoneNumberChanged)
    Q_PROPERTY(QObject* commsSessionController READ commsSessionController NOTIFY
                   commsSessionControllerChanged)
    Q_PROPERTY(QObject* commsSessionUiHelper READ commsSessionUiHelper NOTIFY commsSessionUiHelperChanged)
    Q_PROPERTY(QObject* contactForDialpad READ contactForDialpad NOTIFY contactForDialpadChanged)
    Q_PROPERTY(QObject* actionsProvider READ actionsProvider NOTIFY actionsProviderChanged)
    Q_PROPERTY(bool calendarIntegrationEnabled READ calendarIntegrationEnabled CONSTANT)
    Q_PROPERTY(QAbstractItemModel* calendarEventModel READ calendarEventModel NOTIFY
                   calendarEventModelChanged)
    Q_PROPERTY(QAbstractItemModel* contactSearchModel READ contactSearchModel NOTIFY
                   contactSearchModelChanged)
    Q_PROPERTY(QObject* contactSearch READ contactSearch NOTIFY contactSearchChanged)
    Q_PROPERTY(QUrl logoPath READ logoPath CONSTANT)
    Q_PROPERTY(QUrl bgImagePath READ bgImagePath CONSTANT)
    Q_PROPERTY(QObject* focusObject READ applicationFocusObject)
    Q_PROPERTY(QString sessionError READ sessionError NOTIFY sessionErrorChanged)
    Q_PROPERTY(bool calendarAuthenticationFailed READ calendarAuthenticationFailed NOTIFY
                   calendarAuthenticationFailedChanged)
    Q_PROPERTY(QAbstractItemModel* errorInfoModel READ errorInfoModel NOTIFY errorInfoModelChanged)
    Q_PROPERTY(bool validConfiguration READ validConfiguration CONSTANT)
    Q_PROPERTY(QString audioDeviceErrorMessage READ audioDeviceErrorMessage WRITE
                   setAudioDeviceErrorMessage NOTIFY audioDeviceErrorMessageChanged)
    Q_PROPERTY(bool sessionOffline READ sessionOffline NOTIFY sessionOfflineChanged)
    Q_PROPERTY(QObject* screensaverHandler READ screensaverHandler NOTIFY screensaverHandlerChanged)
public:
    static constexpr int kCursorHideMs = 3000;

    ConferenceRoomAppWindow(bool validConfiguration, bool calendarIntegrationEnabled,
                            QWindow* parent = nullptr);
    ~ConferenceRoomAppWindow() override;

    // Publishes the size helper, loads the page and goes full screen.
    void init();
    void setSessionManager(Corlen::Sessions::SessionManagerBase* manager);
    void setProvidersFactory(Providers::Factory* factory);
    void startCalendarEventPollTimer();
    void showLogsUploadDialog();

    QString appVersion() const;
    QString roomName() const;
    QString roomPhoneNumber() const;
    QObject* commsSessionController() const;
    QObject* commsSessionUiHelper() const;
    QObject* contactForDialpad() const;
    QObject* actionsProvider() const { return m_ActionsProvider; }
    bool calendarIntegrationEnabled() const { return m_CalendarIntegrationEnabled; }
    QAbstractItemModel* calendarEventModel() const;
    QAbstractItemModel* contactSearchModel() const;
    QObject* contactSearch() const;
    QUrl logoPath() const;
    QUrl bgImagePath() const;
    // Not focusObject(): QWindow's virtual of that name is what the
    // application asks.
    QObject* applicationFocusObject() const;
    QString sessionError() const { return m_SessionError; }
    bool calendarAuthenticationFailed() const;
    QAbstractItemModel* errorInfoModel() const;
    bool validConfiguration() const { return m_ValidConfiguration; }
    QString audioDeviceErrorMessage() const { return m_AudioDeviceErrorMessage; }
    bool sessionOffline() const { return m_SessionOffline; }
    QObject* screensaverHandler() const;

    Utils::ConferenceRoomSizeHelper* sizeHelper() const { return m_SizeHelper; }
    QTimer* calendarPollTimer() const { return m_CalendarPollTimer; }
    QTimer* cursorTimer() const { return m_CursorTimer; }
    LogsUploaderDialog* logsUploaderDialog() const;
    CallDebugWindowBase* callDebugWindow() const;

    Q_INVOKABLE void onDialpadViewEntered();
    Q_INVOKABLE void searchContacts(QString text);
    Q_INVOKABLE void showCallDebugInfoWindow();

    bool handleClose() override;

    // Seams for tests: the pointer-hiding delay of the windows made from now
    // on, and another folder of translation catalogues (empty: the program's).
    static void setCursorHideMsForTests(int ms);
    static void setTranslationsFolderForTests(const QString& folder);

public slots:
    void hideCursor();
    void restoreCursor();
    void onSessionError(Corlen::Sessions::SessionManagerBase* s,
                        Corlen::Sessions::SessionManagerBase::State st,
                        Corlen::Sessions::SessionManagerBase::Error err);
    void setAudioDeviceErrorMessage(QString message);
    void cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase* manager,
                                    bool reconnecting);
    void onLogsUploadDialogVisibilityChanged(bool visible);

signals:
    void roomNameChanged();
    void roomPhoneNumberChanged();
    void commsSessionControllerChanged(QObject* controller);
    void commsSessionUiHelperChanged(QObject* helper);
    void contactForDialpadChanged(QObject* contact);
    void actionsProviderChanged(QObject* provider);
    void calendarEventModelChanged();
    void contactSearchModelChanged(QAbstractItemModel* model);
    void contactSearchChanged(QObject* search);
    void sessionErrorChanged();
    void calendarAuthenticationFailedChanged();
    void errorInfoModelChanged();
    void audioDeviceErrorMessageChanged(QString message);
    void sessionOfflineChanged();
    void screensaverHandlerChanged(QObject* handler);
    void keyPressed();
    void mouseMoved();
    void mousePressed();

protected:
    bool event(QEvent* event) override;

private slots:
    void restartCursorTimer();

private:
    void collectTranslations();
    Corlen::Contacts::IContact* ownContact() const;
    Corlen::Controllers::CommunicationSession* currentSession() const;
    void connectCursorRestore(bool on);

    QPointer<Corlen::Sessions::SessionManagerBase> m_SessionManager;
    QPointer<Providers::Factory> m_ProvidersFactory;
    QObject* m_ActionsProvider = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> m_ContactForDialpad;
    QTimer* m_CalendarPollTimer = nullptr;
    Utils::Search::Search* m_ContactSearch = nullptr;
    bool m_CalendarIntegrationEnabled;
    QString m_SessionError;
    Models::ConfRoomErrorInfoModel* m_ErrorInfoModel = nullptr;
    bool m_ValidConfiguration;
    QString m_AudioDeviceErrorMessage;
    QTimer* m_CursorTimer;
    // Whether the blank pointer in place is this window's own.
    bool m_CursorHidden = false;
    QPointer<CallDebugWindowBase> m_CallDebugWindow;
    Utils::ConferenceRoomSizeHelper* m_SizeHelper;
    QPointer<LogsUploaderDialog> m_LogsUploaderDialog;
    bool m_SessionOffline = false;
};

}  // namespace QML
