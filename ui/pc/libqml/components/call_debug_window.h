#pragma once

#include <QPointer>

#include "ui/pc/libqml/components/call_debug_window_base.h"

namespace Corlen {
namespace MediaEngine {
namespace WebRTC {
class CallDebugInfo;
}
}  // namespace MediaEngine
}  // namespace Corlen

namespace QML {

// One call's debug page: the WebRTC engine's statistics and modes for a call
// on that engine, else the other engine's page without values.
class CallDebugWindow : public CallDebugWindowBase {
    Q_OBJECT
public:
    explicit CallDebugWindow(Corlen::MediaEngine::CallBasePtr* call, QWindow* parent = nullptr);

    bool Activate() override;
    Corlen::MediaEngine::CallBasePtr* call() const { return m_Call; }
    Corlen::MediaEngine::WebRTC::CallDebugInfo* debugInfo() const { return m_DebugInfo; }

    // Seam for tests: another folder of the two pages (empty: the program's).
    static void setPageFolderForTests(const QString& folder);

public slots:
    void switchRendering();

private:
    QPointer<Corlen::MediaEngine::CallBasePtr> m_Call;
    Corlen::MediaEngine::WebRTC::CallDebugInfo* m_DebugInfo = nullptr;
    bool m_WebRTC = false;
};

}  // namespace QML
