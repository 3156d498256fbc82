#include "ui/pc/libqml/components/call_debug_window_base.h"

#include "platform/corlen/media_engine/call_base.h"
#include "ui/pc/libqml/components/call_debug_window.h"

namespace QML {

CallDebugWindowBase* CallDebugWindowBase::CreateInstance(Corlen::MediaEngine::CallBasePtr* call) {
    return new CallDebugWindow(call);
}

CallDebugWindowBase::CallDebugWindowBase(QWindow* parent) : Window(false, true, true, parent) {
    setTitle(QStringLiteral("Call Debug Info"));
}

}  // namespace QML
