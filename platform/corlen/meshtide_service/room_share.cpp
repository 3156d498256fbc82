#include "platform/corlen/meshtide_service/room_share.h"

#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"

namespace MeshtideService {

RoomShare::RoomShare(QObject* parent) : QObject(parent) {}

RoomShare::~RoomShare() = default;

bool RoomShare::ready() {
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session || session->GetMe().GetFCID() <= 0) return false;
    if (!m_Shares) m_Shares = std::make_unique<TAppShareMgr>(nullptr);
    return m_Shares->ready() == 1;
}

bool RoomShare::startDesktop() {
    if (!ready()) return false;
    if (isSharing()) return true;
    m_Shares->fSharerId = TSessionMgr::fgSession->GetMe().GetFCID();
    m_Shares->fShareMode = TAppShare::kModeDesktop;
    m_Shares->Start(false);
    return m_Shares->running();
}

void RoomShare::pause() {
    if (isSharing()) m_Shares->Pause(false);
}

void RoomShare::resume() {
    if (isSharing()) m_Shares->Resume(false);
}

void RoomShare::stop() {
    if (isSharing()) m_Shares->Stop(true);
}

bool RoomShare::isSharing() const { return m_Shares && m_Shares->amISharing() && (m_Shares->running() || m_Shares->paused()); }

bool RoomShare::isPaused() const { return m_Shares && m_Shares->paused(); }

}  // namespace MeshtideService
