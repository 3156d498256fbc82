#include "platform/corlen/sessions/collaboration/room_share_driver.h"

#include "ovra/core/log.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/pyraclient/scraping_object_manager.h"

OVRA_LOG_SOURCE("corlen/sessions/collaboration/room_share_driver")

namespace Corlen {
namespace Sessions {

using MeshtideService::RoomShare;

RoomShareDriver::RoomShareDriver(Meshtide::MeshtideNew* sharing, Controllers::PyraHandler* handler, QObject* parent)
    : QObject(parent), m_Sharing(sharing) {
    // The selector's start and the panel's resume (the owner's, and the
    // others' ask for the floor: in these rooms each participant shares).
    connect(handler, &Controllers::PyraHandler::shareRequested, this, &RoomShareDriver::start);
    connect(sharing, &Meshtide::MeshtideNew::pauseRequested, &m_Share, &RoomShare::pause);
    // The share area's own start button: the target chosen last, else the
    // screens.
    connect(sharing, &Meshtide::MeshtideNew::startRequested, this, &RoomShareDriver::start);
    connect(sharing, &Meshtide::MeshtideNew::endRequested, this, &RoomShareDriver::end);
    connect(&m_Share, &RoomShare::startFailed, this, &RoomShareDriver::showStartFailure);
    connect(&m_Share, &RoomShare::controlRefused, this, [this](const QString& sharer) {
        if (m_Sharing)
            m_Sharing->setControlRefusal(sharer.isEmpty() ? tr("You were not given control.")
                                                          : tr("%1 did not give you control.").arg(sharer));
    });
    // What was refused for one share says nothing of the next.
    connect(sharing, &Meshtide::MeshtideBase::stateChanged, this, [this] {
        if (m_Sharing && m_Sharing->getState() != Meshtide::MeshtideBase::ViewingShare)
            m_Sharing->setControlRefusal(QString());
    });
    connect(&m_Share, &RoomShare::sharingChanged, this, &RoomShareDriver::showState);
    connect(sharing, &Meshtide::MeshtideNew::currentScraperChanged, this, &RoomShareDriver::showCanStart);
    // Control of the own share and of a viewed one.
    connect(&m_Share, &RoomShare::controlChanged, this, &RoomShareDriver::showControl);
    connect(sharing, &Meshtide::MeshtideNew::controlAnswered, &m_Share, &RoomShare::answerControlRequest);
    connect(sharing, &Meshtide::MeshtideNew::controlTakenBack, &m_Share, &RoomShare::takeControlBack);
    connect(sharing, &Meshtide::MeshtideNew::controlAsked, this, &RoomShareDriver::askForControl);
    connect(sharing, &Meshtide::MeshtideNew::pointerControlled, &m_Share, &RoomShare::movePointer);
    connect(sharing, &Meshtide::MeshtideNew::buttonControlled, this,
            [this](int button, bool down) { m_Share.pressButton(Qt::MouseButton(button), down); });
    // Private unless the user shares it; off again when a share ends.
    connect(sharing, &Meshtide::MeshtideNew::clipboardSharingChanged, &m_Share, &RoomShare::setClipboardSharing);
    connect(&m_Share, &RoomShare::clipboardSharingChanged, sharing, &Meshtide::MeshtideNew::setClipboardSharing);
    m_ReadyCheck.setInterval(200);
    connect(&m_ReadyCheck, &QTimer::timeout, this, &RoomShareDriver::checkReady);
}

void RoomShareDriver::joined() {
    // The share's channels open a moment after the join; nothing tells.
    m_ReadyCheck.start();
    checkReady();
}

void RoomShareDriver::checkReady() {
    if (!m_Share.ready()) return;
    m_ReadyCheck.stop();
    m_Ready = true;
    showCanStart();
    if (m_AskPending) askForControl();
}

void RoomShareDriver::askForControl() {
    if (m_Sharing) m_Sharing->setControlRefusal(QString());
    // An ask before the channels are open goes once they are.
    m_AskPending = !m_Ready;
    if (m_Ready) m_Share.requestControl();
}

void RoomShareDriver::showCanStart() {
    // A share starts with a target chosen.
    if (m_Sharing) m_Sharing->setCanStart(m_Ready && m_Sharing->getCurrentScraper());
}

RoomShare::Target RoomShareDriver::chosenTarget() const {
    RoomShare::Target target;
    const auto* chosen = qobject_cast<const PyraClient::ScrapingObject*>(m_Sharing->getCurrentScraper());
    if (!chosen) return target;
    if (chosen->getType() == PyraClient::ScrapingObject::Display) {
        target.screen = int(chosen->getScrapingTarget());
        return target;
    }
    // An application shows the area its windows cover, wherever they go.
    const qint64 application = chosen->getScrapingTarget();
    target.kind = RoomShare::Target::Application;
    target.area = areaOf(application);
    target.windows = windowsOf(application);
    target.currentArea = [this, application] { return areaOf(application); };
    return target;
}

void RoomShareDriver::forEachWindowOf(qint64 application,
                                      const std::function<void(const PyraClient::WindowInformationObject&)>& visit) const {
    if (!m_Sharing) return;
    QObject windows;
    for (const PyraClient::WindowInformationObject* window :
         PyraClient::ScrapingObjectManager::windows(m_Sharing->getWindowModel()->suppressionList(), &windows))
        if (PyraClient::ApplicationOf(window->getPid(), window->getWindowId()) == application) visit(*window);
}

QRect RoomShareDriver::areaOf(qint64 application) const {
    QRect area;
    forEachWindowOf(application, [&](const PyraClient::WindowInformationObject& window) { area |= window.getGeometry(); });
    return area;
}

QList<quint32> RoomShareDriver::windowsOf(qint64 application) const {
    QList<quint32> windows;
    forEachWindowOf(application, [&](const PyraClient::WindowInformationObject& window) {
        windows << static_cast<quint32>(window.getWindowId());
    });
    return windows;
}

void RoomShareDriver::start() {
    if (!m_Sharing) return;
    m_Sharing->setStartFailure(QString());
    const RoomShare::Target target = chosenTarget();
    if (target.kind == RoomShare::Target::Application && target.area.isEmpty()) {
        showStartFailure(tr("The application chosen shows no window."));
        return;
    }
    if (!m_Share.start(target)) showStartFailure(tr("The room's share is not ready yet. Please try again."));
}

void RoomShareDriver::end() {
    if (!m_Sharing) return;
    // A share that runs or waits ends at the room, which tells; one that
    // failed only leaves the controls.
    if (m_Share.isSharing() || m_Share.isStarting()) {
        m_Share.stop();
        return;
    }
    m_Sharing->setStartFailure(QString());
    emit m_Sharing->shareStopped();
}

void RoomShareDriver::showStartFailure(const QString& reason) {
    if (!m_Sharing) return;
    if (reason.isEmpty()) {
        m_Sharing->setStartFailure(QString());
        emit m_Sharing->shareStopped();
        return;
    }
    OVRA_INFO << "The share did not start: " << reason;
    m_Sharing->setStartFailure(reason);
}

void RoomShareDriver::showControl() {
    if (!m_Sharing) return;
    const long requester = m_Share.controlRequester();
    const long holder = m_Share.controlHolder();
    m_Sharing->setControl(requester ? RoomShare::participantName(requester) : QString(),
                          holder ? RoomShare::participantName(holder) : QString(), m_Share.controlsViewedShare());
}

void RoomShareDriver::showState() {
    if (!m_Sharing) return;
    const Meshtide::MeshtideBase::State was = m_Sharing->getState();
    if (m_Share.isSharing()) {
        m_Sharing->setState(m_Share.isPaused() ? Meshtide::MeshtideBase::SharePaused : Meshtide::MeshtideBase::Sharing);
    } else if (was == Meshtide::MeshtideBase::Sharing || was == Meshtide::MeshtideBase::SharePaused) {
        m_Sharing->setState(Meshtide::MeshtideBase::Joined);
        emit m_Sharing->shareStopped();
    }
}

}  // namespace Sessions
}  // namespace Corlen
