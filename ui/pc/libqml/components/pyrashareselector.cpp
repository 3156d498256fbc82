#include "ui/pc/libqml/components/pyrashareselector.h"

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/share_selector_tooltip.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/pyrashareselector")

namespace QML {

using Corlen::Meshtide::MeshtideBase;
using Corlen::Meshtide::MeshtideNew;

const char PyraShareSelector::kQmlPath[] =
    "qrc:/windows/CommunicationsWindow/Meshtide/PyraShareSelector.qml";

namespace {
MeshtideNew* sharingOf(const Corlen::Controllers::CommunicationSession* session) {
    return session ? qobject_cast<MeshtideNew*>(session->getMeshtide()) : nullptr;
}
}  // namespace

PyraShareSelector::PyraShareSelector(Corlen::Controllers::CommunicationSession* session,
                                     bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, false, true, parent),
      m_Session(session),
      m_Tooltip(new ShareSelectorTooltip(alwaysOnTop)) {
    if (session)
        PONDREL_CONNECT_CHECK(
            3, connect(session, SIGNAL(destroyed(QObject*)), this, SIGNAL(sessionDeleted())));
    setFlag(Qt::WindowMinimizeButtonHint, false);
    setTitle(tr("Share"));
}

PyraShareSelector::~PyraShareSelector() { delete m_Tooltip.data(); }

QObject* PyraShareSelector::getSession() const { return m_Session; }

void PyraShareSelector::showTooltip(QObject* previewTarget) {
    if (!m_Tooltip) m_Tooltip = new ShareSelectorTooltip(isAlwaysOnTop());
    if (MeshtideNew* sharing = sharingOf(m_Session)) {
        m_Tooltip->setAeroSupported(sharing->isAeroSupported());
        m_Tooltip->setAeroEnabled(sharing->isAeroEnabled());
    }
    m_Tooltip->setPreviewTarget(previewTarget);
    m_Tooltip->reposition();
    m_Tooltip->show();
}

void PyraShareSelector::hideTooltip() {
    if (m_Tooltip) m_Tooltip->hide();
}

void PyraShareSelector::reEnableAero() {
    MeshtideNew* sharing = sharingOf(m_Session);
    if (!sharing) return;
    const MeshtideBase::State state = sharing->getState();
    if (state == MeshtideBase::None || state == MeshtideBase::ShareEnded ||
        state == MeshtideBase::ViewingShare)
        sharing->setAero(true);
}

bool PyraShareSelector::handleClose() {
    reEnableAero();
    return true;
}

QSize PyraShareSelector::componentMinimumSize() const { return QSize(653, 450); }

void PyraShareSelector::showEvent(QShowEvent* event) {
    Utils::WindowManager::makeSureWindowFitsScreen(this, size());
    Window::showEvent(event);
}

}  // namespace QML
