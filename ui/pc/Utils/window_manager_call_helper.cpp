#include "ui/pc/Utils/window_manager_call_helper.h"

namespace Utils {

WindowManagerCallHelper::WindowManagerCallHelper(QObject* parent) : QObject(parent) {}

bool WindowManagerCallHelper::Initialize(Corlen::Sessions::SessionManagerBase*, const Providers::Factory*,
                                         CommunicationsWindowManager*, NotificationManager*) {
    return true;
}

void WindowManagerCallHelper::showCallNotification(Corlen::Controllers::CommunicationSession*) {}

void WindowManagerCallHelper::setCallInComWin(Corlen::Controllers::CommunicationSession*,
                                              QML::CommunicationsWindow*) {}

void WindowManagerCallHelper::connectSignals(Corlen::Controllers::CommunicationSession*) {}

void WindowManagerCallHelper::startIncomingRinger(Corlen::MediaEngine::CallBasePtr*) {}

void WindowManagerCallHelper::onPreferencesChanged() {}

}  // namespace Utils
