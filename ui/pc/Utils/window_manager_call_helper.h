#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/teqa/teqa_callback.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "platform/corlen/utils/sip_uri_parser.h"

class NotificationManager;
class QAction;

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace MediaEngine {
class CallBasePtr;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Dialogs {
class MessageWindow;
}
namespace Providers {
class Factory;
}
namespace QML {
class CommunicationsWindow;
class MainWindow;
}  // namespace QML

namespace Utils {

class CommunicationsWindowManager;
namespace Sounds {
class IncomingCallPlayer;
class TemporaryFilePlayer;
}  // namespace Sounds

// The call side of the communication-window manager: the incoming ringer
// and the ringback, the call toast and answering from it, the question
// before answering while another call runs, bringing a call's window
// forward, the call error boxes and the caller's name. The operations the
// manager calls are virtual so that tests can watch them.
class WindowManagerCallHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerCallHelper(QObject* parent);

    virtual bool Initialize(Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                            CommunicationsWindowManager* manager, NotificationManager* notifications);
    virtual void showCallNotification(Corlen::Controllers::CommunicationSession* session);
    virtual void setCallInComWin(Corlen::Controllers::CommunicationSession* session,
                                 QML::CommunicationsWindow* window);

    // Names the session's call and its temporary contact.
    void setCallerName(const Corlen::Controllers::CommunicationSession* session);
    // The name for the call; mapped tells whether it is the anonymous one.
    QString getDisplayName(Corlen::MediaEngine::CallBasePtr* call, bool& mapped) const;
    // The contact of the call's other party; empty when none is found.
    Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> getContact(Corlen::MediaEngine::CallBasePtr* call) const;
    // Turns an empty, "unavailable" or "anonymous" name into "Unknown".
    bool mapDisplayName(QString& name) const;

    // Test seam: the window raised in place of a call's unwanted window,
    // instead of the program's main window.
    void setMainWindow(QML::MainWindow* window);

signals:
    void preferencesChanged(bool inACall);
    void playingIncomingCallAlert();
    void stoppingIncomingCallAlert();
    void audioDeviceError(QString errorMessage);

public slots:
    virtual void connectSignals(Corlen::Controllers::CommunicationSession* session);
    virtual void startIncomingRinger(Corlen::MediaEngine::CallBasePtr* call);

protected slots:
    virtual void onPreferencesChanged();
    void failedToStartVideo();
    void confirmIncomingCall(Corlen::MediaEngine::Call incoming, Corlen::MediaEngine::Call active);
    void onTransferFailed(Corlen::MediaEngine::Call call, int code);
    // A call of a window ended with an error (a refused or failed set-up):
    // the core's text of it, with the server's reason and status.
    void onCallEnded();
    void cbCallOpened();
    void addVideoRequest(Corlen::MediaEngine::Call call);
    void ringing(Corlen::MediaEngine::Call call);
    void callStateChanged(Corlen::MediaEngine::CallBasePtr* call);
    void videoStateChanged(Corlen::MediaEngine::CallBasePtr* call);
    void notificationAccepted();
    void emergencyCallNotification();
    void errorJoiningRoom(Corlen::Contacts::IContact* contact);
    void handleCallAccepted();
    void handleTeqaCallError(Corlen::Teqa::TeqaCallback::Error err);
    void stopIncomingRinger();
    void callTransferredTo(Corlen::Controllers::CommunicationSession* session);
    void onAudioDeviceError(Corlen::MediaEngine::IMediaHandlerAudio::AvailableAudioDevices availableDevices =
                                Corlen::MediaEngine::IMediaHandlerAudio::NoWorkingDevice);
    void onAudioOutputSampleRateNotSupported();
    void handleSipCallError(int errorCode, QString userdata);
    void incomingCall(Corlen::MediaEngine::Call call);

private:
    void stopVideoRequestRinger(Corlen::MediaEngine::CallBasePtr* call);
    void connectControllers();
    // Whether the session's window is wanted for a call of the session.
    bool windowWanted(const Corlen::Controllers::CommunicationSession* session) const;
    QML::CommunicationsWindow* windowOfCall(const Corlen::MediaEngine::Call& call) const;
    QML::CommunicationsWindow* windowOfSession(const Corlen::Controllers::CommunicationSession* session) const;
    QML::MainWindow* mainWindow() const;
    bool alwaysOnTop() const;
    // A box of the call errors: title and text translated with the error
    // disambiguations, OK only, without parent.
    Dialogs::MessageWindow* showWarning(const QString& title, const QString& text) const;
    Dialogs::MessageWindow* showInformation(const QString& title, const QString& text) const;

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    Corlen::Utils::SipUriParser m_SipUriParser;
    Sounds::IncomingCallPlayer* m_IncomingCallPlayer;
    QAction* m_RingerStartAction;
    QAction* m_RingerStopAction;
    Sounds::TemporaryFilePlayer* m_RingbackPlayer;
    QAction* m_RingbackStartAction;
    QAction* m_RingbackStopAction;
    const Providers::Factory* m_Factory = nullptr;
    CommunicationsWindowManager* m_Manager = nullptr;
    NotificationManager* m_NotificationManager = nullptr;
    QPointer<Dialogs::MessageWindow> m_ConfirmationBox;
    QPointer<Corlen::MediaEngine::CallBasePtr> m_CallAwaitingConfirmation;
    // The call whose far end asks to add video, rung for until answered.
    QPointer<Corlen::MediaEngine::CallBasePtr> m_VideoRequestRinging;
    QPointer<QObject> m_MainWindow;
};

}  // namespace Utils
