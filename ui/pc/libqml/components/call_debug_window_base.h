#pragma once

#include <QPointer>
#include <QWindow>

namespace Corlen {
namespace MediaEngine {
class CallBasePtr;
}
}  // namespace Corlen

namespace QML {

// The window with a call's media statistics. Least form: an empty window
// that knows its call; completed with the communication windows.
class CallDebugWindowBase : public QWindow {
    Q_OBJECT
public:
    // A new window for the call, without a parent; the caller shows it.
    static CallDebugWindowBase* CreateInstance(Corlen::MediaEngine::CallBasePtr* call);

    // Shows the window and brings it to the front.
    virtual void Activate();
    Corlen::MediaEngine::CallBasePtr* call() const { return m_Call; }
    int activateCount() const { return m_Activations; }

protected:
    // A closed window goes.
    bool event(QEvent* event) override;
    explicit CallDebugWindowBase(Corlen::MediaEngine::CallBasePtr* call);

private:
    QPointer<Corlen::MediaEngine::CallBasePtr> m_Call;
    int m_Activations = 0;
};

}  // namespace QML
