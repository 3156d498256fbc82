#include "ui/pc/libqml/components/call_debug_window_base.h"

#include <QEvent>

#include "platform/corlen/media_engine/call_base.h"

namespace QML {

CallDebugWindowBase* CallDebugWindowBase::CreateInstance(Corlen::MediaEngine::CallBasePtr* call) {
    return new CallDebugWindowBase(call);
}

CallDebugWindowBase::CallDebugWindowBase(Corlen::MediaEngine::CallBasePtr* call) : m_Call(call) {}

bool CallDebugWindowBase::event(QEvent* event) {
    if (event->type() == QEvent::Close) deleteLater();
    return QWindow::event(event);
}

void CallDebugWindowBase::Activate() {
    ++m_Activations;
    show();
    raise();
    requestActivate();
}

}  // namespace QML
