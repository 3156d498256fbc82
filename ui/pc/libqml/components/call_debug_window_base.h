#pragma once

#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace MediaEngine {
class CallBasePtr;
}
}  // namespace Corlen

namespace QML {

// The window with a call's media parameters and statistics.
class CallDebugWindowBase : public Window {
    Q_OBJECT
public:
    // A new window for the call, without a parent; the caller activates and
    // keeps it.
    static CallDebugWindowBase* CreateInstance(Corlen::MediaEngine::CallBasePtr* call);

    // Loads and shows the page; false when it cannot be loaded.
    virtual bool Activate() = 0;

protected:
    explicit CallDebugWindowBase(QWindow* parent = nullptr);
};

}  // namespace QML
