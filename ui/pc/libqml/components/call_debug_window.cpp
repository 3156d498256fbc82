#include "ui/pc/libqml/components/call_debug_window.h"

#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/webrtc_debug.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/functor.h"

namespace QML {

namespace {
QString pageFolder = QStringLiteral("qrc:/windows/CallDebug");
}

void CallDebugWindow::setPageFolderForTests(const QString& folder) {
    pageFolder = folder.isEmpty() ? QStringLiteral("qrc:/windows/CallDebug") : folder;
}

CallDebugWindow::CallDebugWindow(Corlen::MediaEngine::CallBasePtr* call, QWindow* parent)
    : CallDebugWindowBase(parent), m_Call(call) {
    if (call && qobject_cast<Corlen::MediaEngine::WebRTC::MediaHandler*>(call->getMediaHandler())) {
        m_WebRTC = true;
        m_DebugInfo = new Corlen::MediaEngine::WebRTC::CallDebugInfo(call, this);
    }
    addShortcut(Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sCallDebugRenderSwitch),
                new Utils::Functor([this] { switchRendering(); }, this));
}

void CallDebugWindow::switchRendering() {
    if (m_WebRTC && m_DebugInfo) m_DebugInfo->switchRendering();
}

bool CallDebugWindow::Activate() {
    setContextProperty(QStringLiteral("debugInfo"), m_DebugInfo);
    const QString page = m_WebRTC ? QStringLiteral("CallDebugInfoWebRTC.qml") : QStringLiteral("CallDebugInfoOndrel.qml");
    if (!loadQML(pageFolder + QLatin1Char('/') + page, true)) return false;
    showAndActivate();
    return true;
}

}  // namespace QML
