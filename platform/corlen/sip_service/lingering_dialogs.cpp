#include "platform/corlen/sip_service/lingering_dialogs.h"

#include "ovra/sip/uriheader.h"
#include "ovra/sip/sessions/ss_sip_session.h"

namespace Corlen {
namespace SipService {

namespace {

constexpr int kPruneMs = 1000;

}  // namespace

LingeringDialogs::LingeringDialogs() {
    m_Prune.setInterval(kPruneMs);
    QObject::connect(&m_Prune, &QTimer::timeout, &m_Prune, [this] { prune(); });
}

LingeringDialogs::~LingeringDialogs() = default;

void LingeringDialogs::keep(const DialogRef& dialog) {
    if (dialog.isNull()) return;
    for (const DialogRef& kept : qAsConst(m_Dialogs))
        if (kept.Raw() == dialog.Raw()) return;
    m_Dialogs.append(dialog);
    if (!m_Prune.isActive()) m_Prune.start();
}

void LingeringDialogs::prune() {
    // Ours is the last reference: the dialog is done with itself.
    for (auto it = m_Dialogs.begin(); it != m_Dialogs.end();)
        it = (*it)->ReferenceCount() == 1 ? m_Dialogs.erase(it) : std::next(it);
    if (m_Dialogs.isEmpty()) m_Prune.stop();
}

void LingeringDialogs::releaseAll() {
    for (DialogRef& dialog : m_Dialogs) {
        const bool holdsItself =
            dialog->m_ClosingTimer.IsRunning() || dialog->m_State != Ovra::Sip::Dialogs::Finished;
        dialog->m_ClosingTimer.Stop(true);
        if (holdsItself) dialog->cbClosingTimer();
    }
    m_Dialogs.clear();
    m_Prune.stop();
}

}  // namespace SipService
}  // namespace Corlen
