#include "ovra/core/log.h"
#include "platform/corlen/client.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/window_manager_call_helper.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"

OVRA_LOG_SOURCE("ui/pc/application")

using Corlen::Sessions::SessionManagerBase;

QML::ConferenceRoomAppWindow* Application::getConferenceRoomWindow() const {
    return m_ConferenceRoomWindow;
}

void Application::createAndShowConferenceRoomWindow() {
    m_ConferenceRoomWindow = new QML::ConferenceRoomAppWindow(
        m_ConferenceRoomHelper->isValidConfiguration(),
        m_ConferenceRoomHelper->isValidCalendarConfiguration(), nullptr);
    m_ConferenceRoomWindow->init();
    m_ConferenceRoomWindow->showAndActivate();
    PONDREL_CONNECT_CHECK(
        3, connect(m_Client,
                   SIGNAL(sessionError(Corlen::Sessions::SessionManagerBase*,
                                       Corlen::Sessions::SessionManagerBase::State,
                                       Corlen::Sessions::SessionManagerBase::Error)),
                   m_ConferenceRoomWindow,
                   SLOT(onSessionError(Corlen::Sessions::SessionManagerBase*,
                                       Corlen::Sessions::SessionManagerBase::State,
                                       Corlen::Sessions::SessionManagerBase::Error))));
}

void Application::signInWithRoomAccount() {
    if (!m_Client) {
        OVRA_ERROR << "No core client; the room cannot sign in";
        return;
    }
    m_Client->signin(m_ConferenceRoomHelper->getRoomCredentials(),
                     m_ConferenceRoomHelper->getTeqaAddress(), &m_CredentialCipher,
                     m_ConferenceRoomHelper);
}

void Application::attachSessionToConferenceRoomWindow(SessionManagerBase& manager) {
    if (!m_ConferenceRoomWindow) return;
    m_ConferenceRoomWindow->setSessionManager(&manager);
    m_ConferenceRoomWindow->setProvidersFactory(m_ProvidersFactory);
    m_ConferenceRoomWindow->startCalendarEventPollTimer();
    if (m_CommunicationsWindowManager)
        PONDREL_CONNECT_CHECK(3, connect(m_CommunicationsWindowManager->getCallHelper(),
                                         SIGNAL(audioDeviceError(QString)), m_ConferenceRoomWindow,
                                         SLOT(setAudioDeviceErrorMessage(QString))));
}
