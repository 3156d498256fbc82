#include "ui/pc/Utils/window_manager_call_helper.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>

#include "ovra/core/log.h"
#include "ovra/sip/escaping.h"
#include "ovra/sip/uriheader.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/notification_manager.h"

OVRA_LOG_SOURCE("ui/pc/Utils/window_manager_call_helper")

namespace Utils {

using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using Corlen::MediaEngine::IMediaHandlerAudio;
using UriRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>;

namespace {

const char kContext[] = "Utils::WindowManagerCallHelper";
const char kRingbackFile[] = ":/sounds/calling.wav";
const char kHoldCallKey[] = "settings/confirmations/holdCall";

// The SIP code with which the conference refused a participant's call.
constexpr int kConferenceForbidden = 403;

// The error texts are translated with their own disambiguations.
QString translated(const char* source, const QString& disambiguation) {
    return QCoreApplication::translate(kContext, source, disambiguation.toUtf8().constData());
}
QString errorTitle(const char* title, const char* textOrNote) {
    return translated(title, QStringLiteral("ERROR TITLE for ") + QString::fromUtf8(textOrNote));
}
QString errorText(const char* text, const char* note = nullptr) {
    return translated(text, QStringLiteral("ERROR DESCRIPTION ") + QString::fromUtf8(note ? note : text));
}

struct AudioDeviceError {
    IMediaHandlerAudio::AvailableAudioDevices kind;
    const char* title;
    const char* text;
};
const AudioDeviceError kAudioDeviceErrors[] = {
    {IMediaHandlerAudio::NoWorkingInputDevice, "Input Device Error",
     "Could not detect a working input device. Please confirm that your audio device is connected and working."},
    {IMediaHandlerAudio::NoWorkingOutputDevice, "Output Device Error",
     "Could not detect a working output device. Please confirm that your audio device is connected and working."},
    {IMediaHandlerAudio::NoWorkingDevice, "Audio Device Error",
     "Could not detect a working audio device. Please confirm that your audio device is connected and working."},
};

// Call states: the far end rings (1, 11), the call runs (5).
bool isCalling(int state) { return state == CallBasePtr::Calling || state == CallBasePtr::Ringing; }
// Video states that bring the call's window forward.
bool videoComesForward(int state) { return state >= CallBasePtr::Calling && state <= CallBasePtr::Active; }

const Corlen::Configuration::Config* programConfig() {
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    return application ? application->getConfig() : nullptr;
}

QString uriText(const UriRef& uri) { return UTQS(uri, false); }

Corlen::Contacts::IContact* temporaryContactOf(const CommunicationSession* session) {
    Corlen::Contacts::IContact* contact = session->getContact();
    return contact && contact->isTemporary() ? contact : nullptr;
}

}  // namespace

WindowManagerCallHelper::WindowManagerCallHelper(QObject* parent)
    : QObject(parent),
      m_SipUriParser(programConfig()),
      m_IncomingCallPlayer(new Sounds::IncomingCallPlayer(this)),
      m_RingerStartAction(new QAction(this)),
      m_RingerStopAction(new QAction(this)),
      m_RingbackPlayer(new Sounds::TemporaryFilePlayer(QString::fromLatin1(kRingbackFile), this)),
      m_RingbackStartAction(new QAction(this)),
      m_RingbackStopAction(new QAction(this)) {
    m_IncomingCallPlayer->setLoops(-1);
    m_RingbackPlayer->setLoops(-1);
    PONDREL_CONNECT_CHECK(4, connect(m_RingerStartAction, SIGNAL(triggered(bool)), m_IncomingCallPlayer, SLOT(play())));
    PONDREL_CONNECT_CHECK(4, connect(m_RingerStopAction, SIGNAL(triggered(bool)), m_IncomingCallPlayer, SLOT(stop())));
    PONDREL_CONNECT_CHECK(3, connect(m_RingbackStartAction, SIGNAL(triggered(bool)), m_RingbackPlayer, SLOT(play())));
    PONDREL_CONNECT_CHECK(4, connect(m_RingbackStopAction, SIGNAL(triggered(bool)), m_RingbackPlayer, SLOT(stop())));
    PONDREL_CONNECT_CHECK(5, connect(this, &WindowManagerCallHelper::preferencesChanged, m_IncomingCallPlayer,
                                     &Sounds::IncomingCallPlayer::onPreferencesChanged));
}

bool WindowManagerCallHelper::Initialize(Corlen::Sessions::SessionManagerBase* session,
                                         const Providers::Factory* factory, CommunicationsWindowManager* manager,
                                         NotificationManager* notifications) {
    m_Session = session;
    m_Factory = factory;
    m_Manager = manager;
    m_NotificationManager = notifications;
    if (session) {
        m_Contacts = session->contactsManager();
        connectControllers();
    }
    return true;
}

void WindowManagerCallHelper::connectControllers() {
    Corlen::MediaEngine::CallControllerBase* calls = m_Session->getCallController();
    Corlen::MediaEngine::CallControllerBase* teqaCalls = m_Session->getTeqaCallController();
    Corlen::Controllers::CommsSessionController* comms = m_Session->getCommsSessionController();
    IMediaHandlerAudio* audio = calls ? calls->GetMediaHandlerAudio() : nullptr;
    if (!m_Session->isConferenceRoomMode()) {
        for (Corlen::MediaEngine::CallControllerBase* controller : {calls, teqaCalls}) {
            if (!controller) continue;
            PONDREL_CONNECT_CHECK(3, connect(controller,
                                             SIGNAL(confirmIncomingCall(Corlen::MediaEngine::Call,
                                                                        Corlen::MediaEngine::Call)),
                                             this,
                                             SLOT(confirmIncomingCall(Corlen::MediaEngine::Call,
                                                                      Corlen::MediaEngine::Call))));
            PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(incomingCall(Corlen::MediaEngine::Call)), this,
                                             SLOT(incomingCall(Corlen::MediaEngine::Call))));
        }
        if (calls) {
            PONDREL_CONNECT_CHECK(5, connect(calls, SIGNAL(failedToStartVideo()), this, SLOT(failedToStartVideo()),
                                             Qt::QueuedConnection));
            PONDREL_CONNECT_CHECK(5, connect(calls, SIGNAL(activeCalls(bool)), m_IncomingCallPlayer,
                                             SLOT(onPreferencesChanged(bool)), Qt::QueuedConnection));
            PONDREL_CONNECT_CHECK(3, connect(calls, SIGNAL(addingParticipantCallToConferenceFailed(int, QString)),
                                              this, SLOT(handleSipCallError(int, QString))));
        }
        if (comms) {
            PONDREL_CONNECT_CHECK(3, connect(comms, SIGNAL(emergencyCallNotification()), this,
                                              SLOT(emergencyCallNotification())));
            PONDREL_CONNECT_CHECK(
                3, connect(comms, SIGNAL(callTransferred(Corlen::Controllers::CommunicationSession*)), this,
                            SLOT(callTransferredTo(Corlen::Controllers::CommunicationSession*))));
            PONDREL_CONNECT_CHECK(3, connect(comms, SIGNAL(errorJoiningRoom(Corlen::Contacts::IContact*)), this,
                                              SLOT(errorJoiningRoom(Corlen::Contacts::IContact*))));
        }
        if (teqaCalls)
            PONDREL_CONNECT_CHECK(
                3, connect(teqaCalls, SIGNAL(requestTeqaCallErrorDialog(Corlen::Teqa::TeqaCallback::Error)), this,
                            SLOT(handleTeqaCallError(Corlen::Teqa::TeqaCallback::Error))));
        if (audio)
            PONDREL_CONNECT_CHECK(3, connect(audio, SIGNAL(audioOutputSampleRateNotSupported()), this,
                                              SLOT(onAudioOutputSampleRateNotSupported())));
    }
    if (calls)
        PONDREL_CONNECT_CHECK(
            3, connect(calls, SIGNAL(audioDeviceError(Corlen::MediaEngine::IMediaHandlerAudio::AvailableAudioDevices)),
                        this, SLOT(onAudioDeviceError(Corlen::MediaEngine::IMediaHandlerAudio::AvailableAudioDevices))));
    if (audio)
        PONDREL_CONNECT_CHECK(3, connect(audio, SIGNAL(audioDeviceError()), this, SLOT(onAudioDeviceError())));
}

// Sessions, calls and windows.

void WindowManagerCallHelper::connectSignals(CommunicationSession* session) {
    if (!session) return;
    const auto unique = Qt::UniqueConnection;
    PONDREL_UNIQUE_CONNECT_CHECK(20, connect(session, SIGNAL(addVideoRequest(Corlen::MediaEngine::Call)), this,
                                             SLOT(addVideoRequest(Corlen::MediaEngine::Call)), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(21, connect(session, SIGNAL(ringing(Corlen::MediaEngine::Call)), this,
                                             SLOT(ringing(Corlen::MediaEngine::Call)), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(22, connect(session, SIGNAL(closed()), m_RingbackStopAction, SLOT(trigger()), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(23, connect(session, SIGNAL(opened()), m_RingbackStopAction, SLOT(trigger()), unique));
    PONDREL_CONNECT_CHECK(4, connect(session, SIGNAL(earlymediaReceived()), m_RingbackStopAction, SLOT(trigger())));
    PONDREL_UNIQUE_CONNECT_CHECK(
        25, connect(session,
                    SIGNAL(callStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                            Corlen::MediaEngine::CallBasePtr::CallState)),
                    this, SLOT(callStateChanged(Corlen::MediaEngine::CallBasePtr*)), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(
        26, connect(session,
                    SIGNAL(videoStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                             Corlen::MediaEngine::CallBasePtr::CallState)),
                    this, SLOT(videoStateChanged(Corlen::MediaEngine::CallBasePtr*)), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(27, connect(session, SIGNAL(opened()), this, SLOT(cbCallOpened()), unique));
}

void WindowManagerCallHelper::setCallInComWin(CommunicationSession* session, QML::CommunicationsWindow* window) {
    if (!session || !window) return;
    setCallerName(session);
    const auto unique = Qt::UniqueConnection;
    PONDREL_UNIQUE_CONNECT_CHECK(
        30, connect(window, SIGNAL(callNotificationAccepted()), this, SLOT(notificationAccepted()), unique));
    PONDREL_UNIQUE_CONNECT_CHECK(
        31, connect(window, SIGNAL(callNotificationIgnored()), m_RingerStopAction, SLOT(trigger()), unique));
    if (CallBasePtr* call = session->getCall()) {
        PONDREL_UNIQUE_CONNECT_CHECK(32, connect(call, SIGNAL(closed()), m_RingbackStopAction, SLOT(trigger()), unique));
        PONDREL_UNIQUE_CONNECT_CHECK(34, connect(call, SIGNAL(closed()), this, SLOT(onCallEnded()), unique));
    }
    PONDREL_UNIQUE_CONNECT_CHECK(33, connect(session, SIGNAL(transferFailed(Corlen::MediaEngine::Call, int)), this,
                                             SLOT(onTransferFailed(Corlen::MediaEngine::Call, int)), unique));
}

void WindowManagerCallHelper::showCallNotification(CommunicationSession* session) {
    CallBasePtr* call = session ? session->getCall() : nullptr;
    if (!call || !call->isIncoming() || !m_NotificationManager) return;
    QML::CommunicationNotification* toast =
        m_NotificationManager->showNotification(session, QML::CommunicationNotification::CallNotification);
    if (!toast) return;
    PONDREL_CONNECT_CHECK(4, connect(call, SIGNAL(closed()), toast, SLOT(close())));
    PONDREL_CONNECT_CHECK(4, connect(call, SIGNAL(opened()), toast, SIGNAL(callNotificationAccepted())));
    setCallerName(session);
    PONDREL_CONNECT_CHECK(4, connect(toast, SIGNAL(callNotificationIgnored()), m_RingerStopAction, SLOT(trigger())));
    PONDREL_CONNECT_CHECK(3, connect(toast, SIGNAL(callNotificationAccepted()), this, SLOT(notificationAccepted())));
    startIncomingRinger(call);
}

// Ringer and ringback.

void WindowManagerCallHelper::startIncomingRinger(CallBasePtr* call) {
    if (!call || call->isRingingForbidden() || !call->isIncoming()) return;
    PONDREL_UNIQUE_CONNECT_CHECK(
        50, connect(call, SIGNAL(closed()), this, SLOT(stopIncomingRinger()), Qt::UniqueConnection));
    PONDREL_UNIQUE_CONNECT_CHECK(
        51, connect(call, SIGNAL(opened()), this, SLOT(stopIncomingRinger()), Qt::UniqueConnection));
    m_RingerStartAction->trigger();
    emit playingIncomingCallAlert();
}

void WindowManagerCallHelper::stopIncomingRinger() {
    auto* call = qobject_cast<CallBasePtr*>(sender());
    if (!call) return;
    disconnect(call, SIGNAL(closed()), this, SLOT(stopIncomingRinger()));
    disconnect(call, SIGNAL(opened()), this, SLOT(stopIncomingRinger()));
    m_RingerStopAction->trigger();
    emit stoppingIncomingCallAlert();
}

void WindowManagerCallHelper::ringing(Corlen::MediaEngine::Call call) {
    if (!call || !isCalling(call->getCallState())) return;
    setCallerName(qobject_cast<const CommunicationSession*>(sender()));
    m_RingbackStartAction->trigger();
}

void WindowManagerCallHelper::callStateChanged(CallBasePtr* call) {
    if (call && call->getCallState() == CallBasePtr::Established) m_RingbackStopAction->trigger();
    if (call && call->getCallState() == CallBasePtr::Ended) stopVideoRequestRinger(call);
}

void WindowManagerCallHelper::onPreferencesChanged() {
    const Corlen::MediaEngine::CallControllerBase* calls = m_Session ? m_Session->getCallController() : nullptr;
    emit preferencesChanged(calls && !calls->getCalls().isEmpty());
}

// Bringing windows forward.

void WindowManagerCallHelper::incomingCall(Corlen::MediaEngine::Call call) {
    QML::CommunicationsWindow* window = windowOfCall(call);
    if (window && window->isVisible()) window->showAndActivate();
}

void WindowManagerCallHelper::addVideoRequest(Corlen::MediaEngine::Call call) {
    if (!call || !m_Manager) return;
    if (QML::CommunicationsWindow* window = m_Manager->getCommunicationWindow(call->getCallId()))
        window->showAndActivate();
    // The far end waits for an answer the user may not see coming: ring
    // (the call-waiting tone, as a call runs) until the video is taken,
    // declined or withdrawn.
    if (call->isRingingForbidden() || m_VideoRequestRinging == call.data()) return;
    m_VideoRequestRinging = call.data();
    m_RingerStartAction->trigger();
    emit playingIncomingCallAlert();
}

void WindowManagerCallHelper::stopVideoRequestRinger(CallBasePtr* call) {
    if (!m_VideoRequestRinging || m_VideoRequestRinging != call) return;
    m_VideoRequestRinging = nullptr;
    m_RingerStopAction->trigger();
    emit stoppingIncomingCallAlert();
}

void WindowManagerCallHelper::videoStateChanged(CallBasePtr* call) {
    if (call && call->getVideoState() != CallBasePtr::UpdatingVideo) stopVideoRequestRinger(call);
    if (!call || !m_Manager || !videoComesForward(call->getVideoState())) return;
    if (QML::CommunicationsWindow* window = m_Manager->getCommunicationWindow(call->getCallId()))
        window->showAndActivate();
}

void WindowManagerCallHelper::callTransferredTo(CommunicationSession* session) {
    QML::CommunicationsWindow* window = windowOfSession(session);
    CallBasePtr* call = session ? session->getCall() : nullptr;
    if (!window || !call || !call->isVideo()) return;
    call->setLocalRenderer(QVariant());
    call->setRemoteRenderer(QVariant());
    window->showAndActivate();
}

void WindowManagerCallHelper::cbCallOpened() {
    const auto* session = qobject_cast<const CommunicationSession*>(sender());
    if (!session || session->isMyRoomSession() || !session->getCall()) return;
    OVRA_INFO << "call is not NULL : Extra logging added";
    if (session->getCall()->isConferenceCall()) return;
    OVRA_INFO << "!call->isConferenceCall() : Extra logging added";
    setCallerName(session);
}

// Answering.

void WindowManagerCallHelper::confirmIncomingCall(Corlen::MediaEngine::Call incoming, Corlen::MediaEngine::Call) {
    if (!incoming) return;
    if (m_NotificationManager && m_Session && m_Session->getCommsSessionController())
        if (const CommunicationSession* session = m_Session->getCommsSessionController()->getSession(incoming))
            m_NotificationManager->closeCallNotificationIfActive(session);
    if (m_ConfirmationBox) {
        // Answering again is the user's yes to the call asked about. Answering
        // another call takes that yes first, so the first call is not left
        // half answered, and then asks about the other one.
        const bool sameCall = m_CallAwaitingConfirmation == incoming.data();
        m_ConfirmationBox->emitMessageAccepted();
        if (sameCall) return;
    }
    CallBasePtr* call = incoming.data();
    m_CallAwaitingConfirmation = call;
    if (!Corlen::Settings(Corlen::Settings::User).value(QLatin1String(kHoldCallKey), true).toBool()) {
        call->confirmCall();
        handleCallAccepted();
        return;
    }
    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_question(
        tr("Confirm Call"), tr("Answering a call will put ongoing call on hold. Continue?"), alwaysOnTop(),
        QDialogButtonBox::Yes | QDialogButtonBox::No, false, false);
    m_ConfirmationBox = box;
    PONDREL_CONNECT_CHECK(4, connect(box, SIGNAL(messageAccepted(bool)), call, SLOT(cbCallConfirmed())));
    PONDREL_CONNECT_CHECK(3, connect(box, SIGNAL(messageAccepted(bool)), this, SLOT(handleCallAccepted())));
    PONDREL_CONNECT_CHECK(4, connect(box, SIGNAL(messageRejected(bool)), call, SLOT(close())));
    PONDREL_CONNECT_CHECK(4, connect(call, SIGNAL(closed()), box, SLOT(close())));
    // A closed box is no longer open, though it lives on.
    connect(box, &Dialogs::MessageWindow::closed, this, [this, box] {
        if (m_ConfirmationBox == box) m_ConfirmationBox = nullptr;
    });
}

void WindowManagerCallHelper::handleCallAccepted() {
    CallBasePtr* call = m_CallAwaitingConfirmation;
    if (!m_Manager || !m_Session || !m_Session->getCommsSessionController() || !call) return;
    QML::CommunicationsWindow* window = m_Manager->getCommunicationWindow(call->getCallId());
    if (window && window->getSession() && windowWanted(window->getSession())) window->showAndActivate();
}

void WindowManagerCallHelper::notificationAccepted() {
    auto* toast = qobject_cast<QML::CommunicationNotification*>(sender());
    if (toast && m_Manager) {
        CommunicationSession* session = toast->getSession();
        QML::CommunicationsWindow* window = windowOfSession(session);
        const bool wanted = session && windowWanted(session);
        if (window && !m_ConfirmationBox && wanted) {
            window->showAndActivate();
        } else {
            if (!wanted)
                if (QML::MainWindow* main = mainWindow()) main->showAndActivate();
            if (m_ConfirmationBox) m_ConfirmationBox->raise();
        }
        if (window && m_NotificationManager &&
            m_NotificationManager->getNotification(session, QML::CommunicationNotification::ChatNotification)) {
            session->acceptChat();
            window->showAndActivate();
        }
    }
    m_RingerStopAction->trigger();
}

bool WindowManagerCallHelper::windowWanted(const CommunicationSession* session) const {
    if (!session->isOnlyAudioCall()) return true;
    const Corlen::Configuration::Config* config = m_Session ? m_Session->getConfig() : nullptr;
    return config && config->getValue(Corlen::Configuration::Config::AudioCallWindowEnabled).toBool();
}

QML::CommunicationsWindow* WindowManagerCallHelper::windowOfCall(const Corlen::MediaEngine::Call& call) const {
    if (!call || !m_Session || !m_Session->getCommsSessionController()) return nullptr;
    return windowOfSession(m_Session->getCommsSessionController()->getSession(call));
}

QML::CommunicationsWindow* WindowManagerCallHelper::windowOfSession(const CommunicationSession* session) const {
    return session && m_Manager ? m_Manager->getCommunicationWindow(session) : nullptr;
}

void WindowManagerCallHelper::setMainWindow(QML::MainWindow* window) { m_MainWindow = window; }

QML::MainWindow* WindowManagerCallHelper::mainWindow() const {
    if (auto* window = qobject_cast<QML::MainWindow*>(m_MainWindow.data())) return window;
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    return application ? application->getMainWindow() : nullptr;
}

bool WindowManagerCallHelper::alwaysOnTop() const { return m_Factory && m_Factory->isWindowAlwaysOnTop(); }

// Error boxes.

Dialogs::MessageWindow* WindowManagerCallHelper::showWarning(const QString& title, const QString& text) const {
    return Dialogs::MessageWindow::asynch_warning(title, text, alwaysOnTop(), QDialogButtonBox::Ok, nullptr);
}

Dialogs::MessageWindow* WindowManagerCallHelper::showInformation(const QString& title, const QString& text) const {
    return Dialogs::MessageWindow::asynch_information(title, text, alwaysOnTop(), 0, QDialogButtonBox::Ok, false,
                                                      nullptr);
}

void WindowManagerCallHelper::errorJoiningRoom(Corlen::Contacts::IContact* contact) {
    const char text[] = "%1's room is not available.";
    showWarning(errorTitle("Error Joining Room", text), errorText(text).arg(contact ? contact->getName() : QString()));
}

void WindowManagerCallHelper::onAudioDeviceError(IMediaHandlerAudio::AvailableAudioDevices availableDevices) {
    QString title;
    QString text;
    for (const AudioDeviceError& error : kAudioDeviceErrors) {
        if (error.kind != availableDevices) continue;
        title = errorTitle(error.title, error.text);
        text = errorText(error.text);
    }
    if (m_Session && m_Session->isConferenceRoomMode()) {
        emit audioDeviceError(text);
        return;
    }
    if (!text.isEmpty()) showWarning(title, text);
}

void WindowManagerCallHelper::onAudioOutputSampleRateNotSupported() {
    OVRA_DEBUG << "Showing error popup for unsupported audio sample rate";
    const char text[] =
        "The current output device is not supported. Check your device settings to ensure that the sample rate is "
        "no more than 96 kHz or change output device.";
    showWarning(errorTitle("Audio Device Error", text), errorText(text));
}

void WindowManagerCallHelper::handleSipCallError(int errorCode, QString userdata) {
    OVRA_DEBUG << "Error: " << errorCode << " on user: " << userdata;
    if (errorCode != kConferenceForbidden) return;
    showWarning(errorTitle("Action Failed", "Action failed"),
                errorText("Adding %1 to the conference failed. Try again later or contact your service provider "
                          "for more information.",
                          "Adding [NAME] to the conference failed. Try again later or contact your service "
                          "provider for more information.")
                    .arg(userdata));
}

void WindowManagerCallHelper::failedToStartVideo() {
    const char text[] =
        "Unable to start video, please check that other applications are not using the camera. Please also ensure "
        "that your web-camera drivers are up to date.";
    showWarning(errorTitle("Video Call Failed", text), errorText(text));
}

void WindowManagerCallHelper::emergencyCallNotification() {
    const char text[] = "Emergency calls are not supported. Please use another phone.";
    showInformation(errorTitle("Call Failed", text), errorText(text));
}

void WindowManagerCallHelper::handleTeqaCallError(Corlen::Teqa::TeqaCallback::Error err) {
    const QString text = StringHelper::teqaErrorString(err);
    if (text.isEmpty()) return;
    showWarning(errorTitle("Call to Phone failed!", "GENERIC ERROR for TEQA call"), text);
}

void WindowManagerCallHelper::onTransferFailed(Corlen::MediaEngine::Call call, int) {
    const char text[] =
        "There was an error while transferring your call. Please check the number and try again.";
    Dialogs::MessageWindow* box = showInformation(errorTitle("Error Transferring Call", text), errorText(text));
    if (box && call) PONDREL_CONNECT_CHECK(4, connect(call.data(), SIGNAL(closed()), box, SLOT(close())));
}

void WindowManagerCallHelper::onCallEnded() {
    auto* call = qobject_cast<CallBasePtr*>(sender());
    if (!call || call->getErrorText().isEmpty()) return;
    OVRA_INFO << "Call ended with an error";
    showWarning(errorTitle("Call Failed", "a call that could not be made"), call->getErrorText());
}

// Caller names.

bool WindowManagerCallHelper::mapDisplayName(QString& name) const {
    if (!name.isEmpty() && name.compare(QLatin1String("unavailable"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) != 0)
        return false;
    name = tr("Unknown");
    return true;
}

Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> WindowManagerCallHelper::getContact(CallBasePtr* call) const {
    using ContactPtr = Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>;
    const Corlen::Contacts::Contacts* contacts = m_Contacts.data();
    if (!contacts || !call) return ContactPtr();
    if (call->isConferenceCall())
        return contacts->findContactForCaller(m_SipUriParser.matchableUri(call->getConferenceAddress()), false, true);
    const QString transferred = uriText(call->getTransferredUri());
    if (!transferred.isEmpty())
        if (ContactPtr contact = contacts->findContactForCaller(transferred, false, true)) {
            OVRA_INFO << "Found contact!";
            return contact;
        }
    OVRA_INFO << "No transferred URI lookup with normal from URI.";
    const QString remote = uriText(call->getRemoteUri());
    if (!remote.isEmpty())
        if (ContactPtr contact = contacts->findContactForCaller(remote, false, true)) {
            OVRA_INFO << "Found contact!";
            return contact;
        }
    QStringList candidates = call->getFurtherIdentities();
    candidates.prepend(remote);
    if (!transferred.isEmpty()) candidates.prepend(transferred);
    for (const QString& candidate : candidates) {
        const QString decoded = BTQS(Ovra::Sip::UrlDecode(QSTB(candidate)));
        if (ContactPtr contact = contacts->findContactForCaller(m_SipUriParser.matchableUri(decoded), true, true))
            return contact;
    }
    return ContactPtr();
}

QString WindowManagerCallHelper::getDisplayName(CallBasePtr* call, bool& mapped) const {
    QString name;
    if (!call) {
        mapped = mapDisplayName(name);
        return name;
    }
    if (call->isExecutiveCall()) {
        if (const Ovra::Sip::UriPtr* remote = call->getRemoteUri().Raw())
            name = BTQS(remote->DisplayName().isNull() ? remote->Username() : remote->DisplayName());
        QML::CommunicationsWindow* window = m_Manager ? m_Manager->getCommunicationWindow(call->getCallId()) : nullptr;
        if (window && window->getCommsSessionUiHelper())
            window->getCommsSessionUiHelper()->composeTitleForExecutiveCall(name, call);
    }
    if (const Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> contact = getContact(call))
        if (name.isEmpty()) name = contact->getName();
    if (call->isConferenceCall()) {
        if (name.isEmpty())
            name = m_SipUriParser.displayNameFromUri(m_SipUriParser.matchableUri(call->getConferenceAddress()));
    } else if (name.isEmpty()) {
        const UriRef transferred = call->getTransferredUri();
        const bool fromTransferred = transferred.Raw() && !transferred->DisplayName().isEmpty();
        const UriRef uri = fromTransferred ? transferred : call->getRemoteUri();
        if (fromTransferred) {
            name = m_SipUriParser.displayNameFromUri(uri);
        } else if (uri.Raw() && !uri->DisplayName().isEmpty()) {
            const QString shown = BTQS(uri->DisplayName());
            const bool transferMarker = shown.compare(QLatin1String("Transfer"), Qt::CaseInsensitive) == 0 ||
                                        shown.compare(tr("Transfer"), Qt::CaseInsensitive) == 0;
            if (!transferMarker) name = m_SipUriParser.displayNameFromUri(uri);
        }
        if (uri.Raw() && name == BTQS(uri->Username())) name.clear();
        if (name.isEmpty() && uri.Raw() && !uri->Username().isEmpty())
            name = m_SipUriParser.displayNameFromUri(uriText(uri));
    }
    OVRA_INFO << "Caller name: " << name;
    mapped = mapDisplayName(name);
    return name;
}

void WindowManagerCallHelper::setCallerName(const CommunicationSession* session) {
    CallBasePtr* call = session ? session->getCall() : nullptr;
    if (!call) return;
    Corlen::Contacts::IContact* temporary = temporaryContactOf(session);
    if (call->isRealAnonymous()) {
        const QString name = tr("Unknown");
        OVRA_DEBUG << "Call is real anonymous using name: " << name;
        call->setDisplayName(name);
        if (temporary) temporary->setAnonymousCallerName(name);
        return;
    }
    const QString pickupCode = m_Session ? m_Session->getCallPickupCode() : QString();
    if (!pickupCode.isEmpty() && uriText(call->getRemoteUri()).contains(pickupCode)) return;
    bool mapped = false;
    const QString name = getDisplayName(call, mapped);
    call->setDisplayName(name);
    if (!temporary) return;
    using Corlen::Utils::PhoneNumberParser;
    if (mapped || temporary->getName().isEmpty() ||
        (PhoneNumberParser::isValidPhoneNumber(temporary->getNumberText()) &&
         !PhoneNumberParser::isValidPhoneNumber(name)))
        temporary->setCallerName(name);
}

}  // namespace Utils
