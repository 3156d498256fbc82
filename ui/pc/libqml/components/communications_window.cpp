#include "ui/pc/libqml/components/communications_window.h"

#include <QAbstractItemModel>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/comms_session_participants.h"

namespace QML {

CommunicationsWindow::CommunicationsWindow(Corlen::Controllers::CommunicationSession* session,
                                           Corlen::Actions::Provider* actionsProvider,
                                           Corlen::Actions::Provider* contactActionsProvider,
                                           QWindow* parent)
    : QML::Window(false, false, true, parent),
      m_Session(session),
      m_ActionsProvider(actionsProvider),
      m_ContactActionsProvider(contactActionsProvider) {}

void CommunicationsWindow::toggleShowOwnVideo() {
    m_ShowOwnVideo = !m_ShowOwnVideo;
    emit showOwnVideoChanged();
}

void CommunicationsWindow::showPanel(Panel panel) {
    const auto set = [this](bool& flag, bool value, void (CommunicationsWindow::*changed)()) {
        if (flag == value) return;
        flag = value;
        emit(this->*changed)();
    };
    set(m_CallTransferVisible, panel == Panel::Transfer,
        &CommunicationsWindow::callTransferVisibleChanged);
    set(m_CallParkVisible, panel == Panel::Park, &CommunicationsWindow::callParkVisibleChanged);
    set(m_AddParticipantsVisible, panel == Panel::AddParticipants,
        &CommunicationsWindow::addParticipantsVisibleChanged);
}

void CommunicationsWindow::transferCallTriggered() {
    if (!m_CallTransferVisible) showPanel(Panel::Transfer);
}

void CommunicationsWindow::callParkTriggered() {
    if (!m_CallParkVisible) showPanel(Panel::Park);
}

void CommunicationsWindow::addParticipantsTriggered() {
    if (!m_AddParticipantsVisible) showPanel(Panel::AddParticipants);
}

QAbstractItemModel* CommunicationsWindow::getParticipants() const {
    // Null while the core's participants are no item model.
    return m_Session ? qobject_cast<QAbstractItemModel*>(
                           static_cast<QObject*>(m_Session->getParticipants()))
                     : nullptr;
}

}  // namespace QML
