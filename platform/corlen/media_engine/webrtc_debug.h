#pragma once

#include <QObject>
#include <QQmlPropertyMap>

namespace Corlen {
namespace MediaEngine {

class CallBasePtr;

namespace WebRTC {

// The media handler of calls on the WebRTC media engine.
class MediaHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// A WebRTC call's media parameters and statistics by name, as the call
// debug window reads and writes them ("sendVidCodecName", "NsModes",
// "lastError" ...).
class CallDebugInfo : public QQmlPropertyMap {
    Q_OBJECT
public:
    CallDebugInfo(CallBasePtr* call, QObject* parent);

    CallBasePtr* call() const { return m_Call; }
    // Reads every value afresh.
    Q_INVOKABLE void init() { ++m_Inits; }
    // Switches the engine's video rendering.
    Q_INVOKABLE void switchRendering() { ++m_RenderSwitches; }

    // Control face.
    int initCount() const { return m_Inits; }
    int renderSwitchCount() const { return m_RenderSwitches; }

private:
    CallBasePtr* m_Call;
    int m_Inits = 0;
    int m_RenderSwitches = 0;
};

}  // namespace WebRTC
}  // namespace MediaEngine
}  // namespace Corlen
